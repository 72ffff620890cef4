#include "protocol/device_table.h"

#include <algorithm>
#include <utility>

namespace quenby {

const DeviceRecord* DeviceTable::FindByIp(std::string_view ip) const {
  auto found = std::find_if(records_.begin(), records_.end(),
                            [&](const DeviceRecord& record) { return record.ip == ip; });
  return found == records_.end() ? nullptr : &*found;
}

DeviceRecord* DeviceTable::FindByIp(std::string_view ip) {
  return const_cast<DeviceRecord*>(std::as_const(*this).FindByIp(ip));
}

void DeviceTable::ChooseForIp(DeviceRecord record) {
  DeviceRecord* listed = FindByIp(record.ip);
  if (listed == nullptr) {
    Append(std::move(record));
    return;
  }
  if (listed->key.device_id == record.key.device_id) return;
  DeviceRecord other = std::exchange(*listed, std::move(record));
  std::erase_if(left_out_, [&](const DeviceRecord& left) {
    return left.ip == listed->ip && left.key.device_id == listed->key.device_id;
  });
  NoteLeftOut(std::move(other));
}

void DeviceTable::NoteLeftOut(DeviceRecord record) {
  const DeviceRecord* listed = FindByIp(record.ip);
  if (listed == nullptr || listed->key.device_id == record.key.device_id) return;
  const bool known =
      std::any_of(left_out_.begin(), left_out_.end(), [&](const DeviceRecord& other) {
        return other.ip == record.ip && other.key.device_id == record.key.device_id;
      });
  if (!known) left_out_.push_back(std::move(record));
}

bool VolumeList::Contains(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const VolumeEntry& entry) { return entry.name == name; });
}

bool VolumeList::Append(std::string_view name) {
  if (name.size() > kVolumeNameMax) return false;
  entries_.push_back({std::string(name)});
  return true;
}

void VolumeList::Fill(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(':', start), text.size());
    const std::string_view piece = text.substr(start, end - start);
    if (!piece.empty() && !Contains(piece) && !Append(piece) &&
        std::find(left_out_.begin(), left_out_.end(), piece) == left_out_.end())
      left_out_.emplace_back(piece);
    start = end + 1;
  }
}

}  // namespace quenby
