// What a LAN description must be before a bed carries it out: every text that goes to ip(8),
// to a hosts file or to a file name is of the form they take, every LAN named exists.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace lanbed {

// Throws std::runtime_error naming the field when `description` breaks a rule.
void CheckDescription(const nlohmann::json& description);

// A bed name: 1 to 40 of a-z, 0-9 and '-'; it becomes part of namespace and file names.
void CheckName(const std::string& name);

}  // namespace lanbed
