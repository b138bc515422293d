#pragma once
// Loopback servers and TLS material for tests: a test owns them as fixture members; each one
// lives until the test ends and cleans up (stops, joins, deletes its files) in its destructor.
// LoopbackServer and TestCa live with the services stand-in (tools/services), which serves with
// them too; the ports a test holds (SilentServer, ClosedPort) are the tests' own.
//
//   TestCa ca;                                   // a CA made in memory, PEM files in a temp dir
//   LoopbackServer https(ca.Issue());            // HTTPS on 127.0.0.1:<ephemeral port>
//   https.Reply("/getIp", 200, "{...}");
//   host.http.SetCaFile(ca.caFile());
//   Settings::Set({{"services", {{"ipLocation", https.host()}}}});
//
// Handlers run on the server's own threads; the records of requests are safe to read from the test.
#include <string>

#include "LoopbackServer.h"
#include "TestCa.h"

namespace testing_support {

// A TCP port on 127.0.0.1 that the test holds until the object is destroyed.
class HeldPort {
 public:
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

 protected:
  explicit HeldPort(bool listening);
  ~HeldPort();

 private:
  int socket_ = -1;
  int port_ = 0;
};

// The kernel completes the TCP handshake but nobody ever reads or answers: requests hang until
// the client's timeout.
class SilentServer : public HeldPort {
 public:
  SilentServer() : HeldPort(true) {}
};

// Bound (so no one else takes the port) but not listening: connections are refused.
class ClosedPort : public HeldPort {
 public:
  ClosedPort() : HeldPort(false) {}
};

}  // namespace testing_support
