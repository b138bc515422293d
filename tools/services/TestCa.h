#pragma once
// TestCa: a certificate authority made in memory for one owner (a test, or the services stand-in),
// with its certificate and the server certificates it issues written as PEM files to a temporary
// folder; it lives as long as its owner and deletes the folder in its destructor.
//
//   TestCa ca;                          // the CA, its certificate in ca.caFile()
//   LoopbackServer https(ca.Issue());   // a server with a certificate for 127.0.0.1
//   host.http.SetCaFile(ca.caFile());   // the game trusts it
#include <memory>
#include <string>

namespace testing_support {

struct ServerCertificate {
  std::string certFile;  // PEM
  std::string keyFile;   // PEM, unencrypted
};

// A certificate authority for one test: its key and self-signed certificate, and the server
// certificates it issues.
class TestCa {
 public:
  enum class Kind {
    Valid,      // for 127.0.0.1 and localhost, valid now
    Expired,    // for 127.0.0.1 and localhost, expired yesterday
    OtherHost,  // valid now, but only for "other.example"
  };

  explicit TestCa(std::string commonName = "Drive Test CA");
  ~TestCa();
  TestCa(const TestCa&) = delete;
  TestCa& operator=(const TestCa&) = delete;

  const std::string& caFile() const { return caFile_; }  // the CA certificate, PEM
  ServerCertificate Issue(Kind kind = Kind::Valid);

 private:
  struct Keys;
  std::unique_ptr<Keys> keys_;
  std::string dir_;
  std::string caFile_;
  int issued_ = 0;
};

}  // namespace testing_support
