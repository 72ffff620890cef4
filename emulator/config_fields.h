// Reading the fields of nasemu's config: each reader checks its field's type and range and
// throws ConfigError naming the field (after `prefix`, for a nested block) with the reason.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace nasemu {

[[noreturn]] void FailField(const std::string& field, const std::string& reason);

// A whole number from low to high; `fallback` when the field is absent.
long NumberField(const nlohmann::json& object, const std::string& field, long low, long high,
                 long fallback, const std::string& prefix = {});

bool FlagField(const nlohmann::json& object, const std::string& field, bool fallback,
               const std::string& prefix = {});

// Refuses a field of `object` that is not one of `known`.
void RefuseUnknownFields(const nlohmann::json& object,
                         std::initializer_list<std::string_view> known,
                         const std::string& prefix = {});

// Two hex digits a byte.
std::vector<std::uint8_t> HexField(const std::string& field, const std::string& text);

}  // namespace nasemu
