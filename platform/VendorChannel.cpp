/*
 * Finds rows of the constant channel table by channel number. Row i holds channel i + 1, which is
 * checked at compile time, so a lookup is a range check and an index, not a search. The pointers
 * and references handed out point into the table itself.
 */
#include "platform/VendorChannel.h"

#include <cassert>
#include <iterator>

#include "platform/PlatformRegistry.h"
#include "platform/VendorTable.h"

namespace {

constexpr bool InChannelOrder() {
  for (size_t i = 0; i < std::size(kVendorTable); ++i)
    if (kVendorTable[i].channel != static_cast<int32_t>(i) + 1) return false;
  return true;
}
static_assert(InChannelOrder(), "row i is channel i + 1");

}  // namespace

VendorSDKComponent* VendorChannel::component() const { return PlatformRegistry::Vendor(*this); }

std::span<const VendorChannel> VendorChannels() { return kVendorTable; }

const VendorChannel* FindVendorChannel(int32_t channel) {
  // Channel 2 reads index 1; zero, negative and too large numbers are turned away before the
  // subtraction.
  if (channel < 1 || channel > static_cast<int32_t>(std::size(kVendorTable))) return nullptr;
  return &kVendorTable[channel - 1];
}

const VendorChannel& VendorChannelOf(int32_t channel) {
  const VendorChannel* row = FindVendorChannel(channel);
  assert(row && "no vendor row for this channel");
  return *row;
}

// The row must be an element of kVendorTable, not a copy, since the index is its distance from the
// table's start.
size_t VendorIndexOf(const VendorChannel& row) { return static_cast<size_t>(&row - kVendorTable); }

std::string_view SwitchMemberOf(int32_t channel) {
  const VendorChannel* row = FindVendorChannel(channel);
  return row ? row->switchMember : VendorChannelOf(PlatformMessage::PLATFORM_HUAWEI).switchMember;
}
