// The devices found by the last discovery, in the order they were found, and the selected
// device's volumes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/message.h"

namespace quenby {

struct DeviceRecord {
  std::string name;     // at most 255 characters
  std::string ip;       // reply address text; the key by which operations find the record
  std::string netmask;  // at most 15 characters, as are ip and gateway
  std::string gateway;  // empty when the device has none
  std::string dhcp;     // one character; "1" means the device's DHCP client is on
  DeviceKey key;
  int iface = 0;  // index of the local interface whose receive socket got the reply
};

class DeviceTable {
 public:
  void Clear() {
    records_.clear();
    left_out_.clear();
  }
  // Frees every record at the end of the process.
  void Release() { Clear(); }
  bool ContainsIp(std::string_view ip) const { return FindByIp(ip) != nullptr; }
  void Append(DeviceRecord record) { records_.push_back(std::move(record)); }
  // The first record whose ip equals `ip` exactly, or none.
  const DeviceRecord* FindByIp(std::string_view ip) const;
  DeviceRecord* FindByIp(std::string_view ip);

  // Makes `record` the one that its address finds, in the place of another device's answer
  // for that address (which becomes left out), or at the tail when none was listed.
  void ChooseForIp(DeviceRecord record);

  int count() const { return static_cast<int>(records_.size()); }
  const std::vector<DeviceRecord>& records() const { return records_; }

  // An answer that discovery left out because a device of another id had answered for its
  // address first (on another interface, or on the same one): kept, each device and address
  // once, so that the command line can name it. The table itself holds the first, as the
  // window's does.
  void NoteLeftOut(DeviceRecord record);
  const std::vector<DeviceRecord>& left_out() const { return left_out_; }

 private:
  std::vector<DeviceRecord> records_;
  std::vector<DeviceRecord> left_out_;
};

struct VolumeEntry {
  std::string name;  // at most 131 characters
};

class VolumeList {
 public:
  void Clear() {
    entries_.clear();
    left_out_.clear();
  }
  bool Contains(std::string_view name) const;
  // Adds `name` at the tail; a name wider than an entry holds is refused, since a cut name
  // would name a share that does not exist.
  bool Append(std::string_view name);
  // Fills the list from a colon-separated volumes answer: runs of colons are one separator, no
  // empty names, the first of duplicate names kept. A name too wide for an entry is left out
  // and remembered in left_out(), once.
  void Fill(std::string_view text);

  int count() const { return static_cast<int>(entries_.size()); }
  const std::vector<VolumeEntry>& entries() const { return entries_; }
  // The names that Fill could not take since the last Clear, in the order they came.
  const std::vector<std::string>& left_out() const { return left_out_; }

 private:
  std::vector<VolumeEntry> entries_;
  std::vector<std::string> left_out_;
};

}  // namespace quenby
