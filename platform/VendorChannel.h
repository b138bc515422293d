#pragma once
// VendorChannel: one row per store channel, the one place that says what each vendor is and what
// the game does with it: the channel constant (times 100, the vendor's message-id base), the
// registry entry and boot-scene child that hold its component, which steps of the start-up chain,
// which ad requests, which menu buttons and which official images it has. Every caller that goes
// by the reported channel (the start page, the ad channel, the store buttons, the bridge's reply
// routing, the switch file, the registry and the boot scene) reads the table (VendorTable.h); a
// new vendor is a new row there and a component class with its public names. Constant data for
// the life of the process.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {
class Object;
}
class VendorSDKComponent;

struct VendorChannel {
  int32_t channel = 0;         // PlatformMessage::PLATFORM_*; the table's key
  std::string_view word = {};  // log prefix, and the suffix of the vendor's PlatformMessage constant
  // The registry entry (and boot-scene child) of the vendor's component, and what adds the
  // component to that child; empty and null where no boot scene publishes it (HONOR): such a
  // vendor has no start-up chain and the bridge routes none of its replies.
  std::string_view entry = {};
  VendorSDKComponent* (*addComponent)(engine::Object&) = nullptr;

  bool login = false;        // has a login request and the HWLoginCallback field
  bool insterVideo = false;  // has an interstitial-video request (every vendor keeps the field)

  // The start-up chain: ad SDK, [splash], game centre, [login, splash], then the menu.
  bool adInitOnAgree = false;      // the agree button starts the ad SDK too (all but Ohayoo)
  bool splashAfterAdInit = false;  // the splash is asked for before the game centre
  bool loginBeforeMenu = false;    // a login follows the game centre; the splash follows the login

  // The ad channel of the Android app: banner, native and rewarded video go to the vendor.
  bool adChannel = false;
  int32_t nativeAdEvent = 0;     // the event of a native ad request
  bool adsHeldWhileTop = false;  // banner and native requests drop while Admanager::top is set

  // The menu's store buttons that a device reporting this channel shows.
  bool logOffButton = false;
  bool moreGamesButton = false;

  std::string_view switchMember = {};  // its member of the remote switch file

  // The official start page: the advisory page's child shown in place of child 0 (0: none), and
  // the store's images on the advisory page and on the protocol, with the store's label on them.
  int adviseVariant = 0;
  std::string_view adviseImage = {};
  std::string_view protocolImage = {};
  std::string_view storeLabel = {};

  constexpr int32_t base() const { return channel * 100; }
  constexpr bool published() const { return !entry.empty(); }
  // The vendor's published component, or null (not published, or the entry is empty).
  VendorSDKComponent* component() const;
};

// Every row of the table (VendorTable.h), in the order of the channel constants.
std::span<const VendorChannel> VendorChannels();
// The row of a channel constant that has one; asserts.
const VendorChannel& VendorChannelOf(int32_t channel);
// The row of a reported channel; null for the editor and any unknown channel.
const VendorChannel* FindVendorChannel(int32_t channel);
// The row's place in the table (and in the registry).
size_t VendorIndexOf(const VendorChannel& row);
// The switch file's member for a channel; a channel without a row reads HUAWEI's.
std::string_view SwitchMemberOf(int32_t channel);
