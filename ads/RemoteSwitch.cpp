/*
 * Asks a remote service for switch digits and turns them into yes-or-no answers for the ad
 * policies. StartPairs and StartSingle copy the record's texts, build the addresses and start
 * routines on the owning policy. Each request routine waits for its reply, runs the body through
 * Parse and writes the digits found into the caller's variables. SwitchOn and SingleSwitchOn only
 * read those values, so a permission asked before the reply sees whatever is stored so far. A
 * failed request, or an answer without a digit, leaves the stored values as they were.
 */
#include "ads/RemoteSwitch.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "ads/AdLimit.h"
#include "core/Vessa_Debug.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/net/Url.h"

namespace Vessa::AdFrame {
namespace {
constexpr std::string_view kService = "params";

// Looks behind the last colon and accepts digits only, so "host:8080" carries a port and "host"
// does not.
bool CarriesPort(std::string_view host) {
  size_t colon = host.rfind(':');
  if (colon == std::string_view::npos || colon + 1 == host.size()) return false;
  if (host.find(']', colon) != std::string_view::npos) return false;  // a colon inside an IPv6 literal
  for (char c : host.substr(colon + 1))
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The result is a view into the caller's text and must not outlive it. The casts matter because
// isspace is undefined for negative char values, which UTF-8 bytes can be.
std::string_view Trim(std::string_view piece) {
  while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
  while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
  return piece;
}

// The digit right after the first occurrence of `marker`, if there is one.
std::optional<int32_t> DigitAfter(std::string_view segment, std::string_view marker) {
  size_t at = segment.find(marker);
  if (at == std::string_view::npos || at + marker.size() >= segment.size()) return std::nullopt;
  // Reads a single character, so "GG12" gives 1 and "GGx" gives nothing.
  char c = segment[at + marker.size()];
  if (c < '0' || c > '9') return std::nullopt;
  return c - '0';
}

std::shared_ptr<engine::HttpRequest> Send(std::string address) { return engine::host().http.Get(std::move(address)); }

// Without a host the values stay 0, as after a failed request.
bool ServiceConfigured() { return engine::Settings::ServiceConfigured(kService, "the remote parameter service"); }
}  // namespace

std::string RemoteSwitch::Address(std::string_view package, std::string_view parameter) {
  std::string host = engine::Settings::ServiceHost(kService);
  if (!host.empty() && !CarriesPort(host)) host.append(":").append(std::to_string(kDefaultPort));
  return "http://" + host + "/api/index/params?pkm=" + engine::UrlEncode(package) +
         "&canshu=" + engine::UrlEncode(parameter) + "&url=new&yys=yd";
}

// The text before "&" holds segments separated by "#", and the number after it picks one, counted
// from 0. For "GG1GD0#GG2GD5&1" the position is 1, the segment is "GG2GD5", and the answer is gg 2
// and gd 5; without "&1" it would be gg 1 and gd 0.
RemoteSwitch::Answer RemoteSwitch::Parse(std::string_view body) {
  std::vector<std::string> pieces = Split(body, '&', false);
  size_t position = 0;
  if (pieces.size() > 1) {
    // An operator's file saved by a text editor ends in a line break, and a value may be written
    // "+1": both name the position they would in any integer field.
    std::string_view p = Trim(pieces[1]);
    // from_chars takes a minus sign but no plus, so the plus is dropped first; "+-1" keeps it and
    // is treated as no integer.
    if (p.size() > 1 && p.front() == '+' && p[1] != '-') p.remove_prefix(1);
    long long value = 0;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
    // The whole text must be consumed, so "1x", an empty position and an overflowing number all go
    // to the warning and read segment 0.
    if (ec == std::errc() && end == p.data() + p.size() && !p.empty()) {
      if (value < 0) return {};  // names no segment
      position = static_cast<size_t>(value);
    } else {
      engine::Log::Warning("Vessa_AD_Frame 开关位置不是整数: \"" + pieces[1] + "\"，读取第0段");
    }
  }
  // Split returns at least one piece, so pieces[0] exists even for an empty body.
  std::vector<std::string> segments = Split(pieces[0], '#', false);
  // A position past the last segment gives an empty answer, and the request routines then store
  // nothing.
  if (position >= segments.size()) return {};
  return {DigitAfter(segments[position], "GG"), DigitAfter(segments[position], "GD")};
}

// A text with n separators gives n + 1 pieces: "a,,b" gives three, the middle one empty, and an
// empty text gives one empty piece.
std::vector<std::string> RemoteSwitch::Split(std::string_view text, char separator, bool trim) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (trim) piece = Trim(piece);
    out.emplace_back(piece);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

std::string RemoteSwitch::Join(const std::vector<int32_t>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ",";
    out += std::to_string(values[i]);
  }
  return out;
}

void RemoteSwitch::StartPairs(AdLimit& owner, const AdParam& record, std::string& Quill_PKG, std::string& Sorrel,
                              std::vector<int32_t>& values, engine::Routine (*get)(std::string, int)) {
  Quill_PKG = record.Quill_PKG;
  Sorrel = record.Sorrel;
  std::vector<std::string> packages = Split(Quill_PKG, ',', true);
  std::vector<std::string> parameters = Split(Sorrel, ',', true);
  // The shorter list sets the number of pairs: three packages with two parameters make two
  // requests, and the third package is ignored.
  size_t n = std::min(packages.size(), parameters.size());
  // The slots must exist before a routine starts, because PairRequest writes only within the
  // current size. The zeros make SwitchOn refuse until a reply arrives, or for good when no
  // service is configured.
  values.assign(n, 0);
  if (!ServiceConfigured()) return;
  for (size_t i = 0; i < n; ++i) owner.StartRoutine(get(Address(packages[i], parameters[i]), static_cast<int>(i)));
}

// Nothing is split or trimmed here: commas and spaces stay part of the two values in the one
// address.
void RemoteSwitch::StartSingle(AdLimit& owner, const AdParam& record, std::string& Quill_PKG, std::string& Sorrel,
                               engine::Routine (*get)(std::string)) {
  Quill_PKG = record.Quill_PKG;
  Sorrel = record.Sorrel;
  if (!ServiceConfigured()) return;
  owner.StartRoutine(get(Address(Quill_PKG, Sorrel)));
}

// Element `slot` decides; the refusal names the ad and lists every value.
bool RemoteSwitch::SwitchOn(const std::vector<int32_t>& values, size_t slot, std::string_view ad) {
  if (values.empty()) {
    Vessa_Debug::Log("Vessa_AD_Frame Block + " + std::string(ad) + " getGGTypes数组为空或未初始化");
    return false;
  }
  if (values.size() <= slot) {
    Vessa_Debug::Log("Vessa_AD_Frame Block + " + std::string(ad) + " getGGTypes数组长度不足" +
                     std::to_string(slot + 1));
    return false;
  }
  if (values[slot] > 0) return true;
  Vessa_Debug::Log("Vessa_AD_Frame Block + " + std::string(ad) + " " + RemoteSwitch::Join(values));
  return false;
}
// The comparison is strict: with `above` 1, a value of 2 passes and 1 is refused.
bool RemoteSwitch::SingleSwitchOn(int32_t value, int32_t above, std::string_view refusal) {
  if (value > above) return true;
  Vessa_Debug::Log(std::string(refusal) + std::to_string(value));
  return false;
}

// The address is taken by value so that the suspended routine owns it. `values`, `gd` and the text
// behind `bodySeparator` are only referred to, so they must outlive the wait; class-wide variables
// and constants do.
engine::Routine RemoteSwitch::PairRequest(std::string address, int i, std::vector<int32_t>& values, int32_t& gd,
                                          std::string_view bodySeparator) {
  Vessa_Debug::Log("请求URL: " + address);
  auto request = Send(address);
  co_await engine::WaitFor(request);
  if (request->result != engine::HttpResult::Success) {
    engine::Log::Error("请求错误: " + request->error);
    co_return;
  }
  Vessa_Debug::Log("请求返回:  == " + std::to_string(i) + std::string(bodySeparator) + request->body);
  Answer answer = Parse(request->body);
  // A later start may have replaced the list with a shorter one; its own requests fill it.
  if (answer.gg && i >= 0 && static_cast<size_t>(i) < values.size()) {
    values[static_cast<size_t>(i)] = *answer.gg;
    Vessa_Debug::Log("getGGTypes[" + std::to_string(i) + "]: " + std::to_string(*answer.gg));
  }
  // All pairs share one `gd`, so the last reply to arrive with a GD digit decides it, whatever its
  // index.
  if (answer.gd) {
    gd = *answer.gd;
    Vessa_Debug::Log("GD: " + std::to_string(gd));
  }
}

// The two digits are stored independently: an answer of "GG3" sets `value` to 3 and leaves `gd`
// alone. Both references must stay valid until the reply is handled.
engine::Routine RemoteSwitch::SingleRequest(std::string address, int32_t& value, int32_t& gd) {
  auto request = Send(address);
  co_await engine::WaitFor(request);
  if (request->result != engine::HttpResult::Success) {
    engine::Log::Error("请求错误: " + request->error);
    co_return;
  }
  Vessa_Debug::Log("请求返回: " + request->body);
  Answer answer = Parse(request->body);
  if (answer.gg) {
    value = *answer.gg;
    Vessa_Debug::Log("getGGType: " + std::to_string(value));
  }
  if (answer.gd) {
    gd = *answer.gd;
    Vessa_Debug::Log("GD: " + std::to_string(gd));
  }
}

}  // namespace Vessa::AdFrame
