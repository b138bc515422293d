#pragma once
// VendorChannel: one row per store channel, the one place that says what each vendor is and what
// the game does with it: the channel constant (times 100, the vendor's message-id base), the
// registry entry that holds its component, and which steps of the start-up chain, which ad
// requests and which official images it has. Every caller that goes by the reported channel (the
// start page, the ad channel, the bridge's reply routing, the switch file) reads this table; a new
// vendor is a new row, a component class with its public names, and its registry entry. The
// table is constant data for the life of the process.
#include <cstdint>
#include <string_view>

class VendorSDKComponent;

enum class Vendor { OPPO, VIVO, HUAWEI, Ohayoo, XiaoMi, HONOR };

struct VendorChannel {
  Vendor vendor;
  int32_t channel;        // PlatformMessage::PLATFORM_*
  std::string_view word;  // log prefix, and the suffix of the vendor's PlatformMessage constant
  // The registry entry (and boot-scene child) of the vendor's component; empty where no boot
  // scene publishes it (HONOR): such a vendor has no start-up chain and the bridge routes none
  // of its replies.
  std::string_view entry;
  VendorSDKComponent* (*published)();  // the entry's component, or null; null where entry is empty

  bool login;        // has a login request and the HWLoginCallback field
  bool insterVideo;  // has an interstitial-video request (every vendor keeps the field)

  // The start-up chain: ad SDK, [splash], game centre, [login, splash], then the menu.
  bool adInitOnAgree;      // the agree button starts the ad SDK too (all but Ohayoo)
  bool splashAfterAdInit;  // the splash is asked for before the game centre
  bool loginBeforeMenu;    // a login follows the game centre; the splash follows the login

  // The ad channel of the Android app: banner, native and rewarded video go to the vendor.
  bool adChannel;
  int32_t nativeAdEvent;  // the event of a native ad request

  std::string_view switchMember;  // its member of the remote switch file

  // The official start page: the advisory page's child shown in place of child 0 (0: none), and
  // the store's images on the advisory page and on the protocol.
  int adviseVariant;
  std::string_view adviseImage;
  std::string_view protocolImage;

  int32_t base() const { return channel * 100; }
  // The vendor's published component, or null (no entry, or the entry is empty).
  VendorSDKComponent* component() const { return published ? published() : nullptr; }
};

const VendorChannel& VendorChannelOf(Vendor vendor);
// The row of a reported channel; null for the editor and any unknown channel.
const VendorChannel* FindVendorChannel(int32_t channel);
// The switch file's member for a channel; a channel without a row reads HUAWEI's.
std::string_view SwitchMemberOf(int32_t channel);
