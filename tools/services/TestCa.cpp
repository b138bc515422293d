/*
 * Builds a small certificate authority with OpenSSL and writes its output as PEM files in a fresh
 * temporary folder. The TestCa constructor makes the folder, the CA key and the self-signed
 * certificate; each Issue call then makes a new key and a certificate signed by that CA key. The
 * CA's private key stays in memory, while server keys are written out. Steps checked by Require
 * throw on failure. The returned paths are good only until the TestCa is destroyed.
 */
#include "TestCa.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test TLS setup failed: ") + what);
}

KeyPtr NewKey() {
  KeyPtr key(EVP_EC_gen("P-256"));
  Require(key != nullptr, "key generation");
  return key;
}

// X509_add_ext stores its own copy, so the extension made here must still be freed. Position -1
// appends it.
void AddExtension(X509* cert, X509V3_CTX& ctx, int nid, const char* value) {
  X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value);
  Require(ext != nullptr, value);
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

struct CertRequest {
  std::string commonName;
  std::string altNames;  // empty for the CA
  // Both limits are offsets in seconds from the moment of creation. Starting an hour back lets a
  // peer whose clock runs slightly behind accept the certificate.
  long validFromSeconds = -3600;
  long validToSeconds = 30L * 24 * 3600;
  long serial = 1;
};

// Signs a certificate for `key`; issuer null makes it a self-signed CA.
CertPtr MakeCertificate(const CertRequest& req, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey) {
  CertPtr cert(X509_new());
  Require(cert != nullptr, "X509_new");
  X509* x = cert.get();
  // The version field counts from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), req.serial);
  X509_gmtime_adj(X509_getm_notBefore(x), req.validFromSeconds);
  X509_gmtime_adj(X509_getm_notAfter(x), req.validToSeconds);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(req.commonName.c_str()),
                             -1, -1, 0);
  X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);

  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer ? issuer : x, x, nullptr, nullptr, 0);
  // The key identifier is a hash of the public key, so X509_set_pubkey must come earlier. It also
  // goes before the authority identifier, because a self-signed certificate is its own issuer and
  // that extension reads the identifier just added.
  AddExtension(x, ctx, NID_subject_key_identifier, "hash");
  AddExtension(x, ctx, NID_authority_key_identifier, "keyid:always");
  if (!issuer) {
    AddExtension(x, ctx, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(x, ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(x, ctx, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(x, ctx, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(x, ctx, NID_ext_key_usage, "serverAuth");
    AddExtension(x, ctx, NID_subject_alt_name, req.altNames.c_str());
  }
  // Signing comes last, since the signature covers the fields and extensions set above. X509_sign
  // returns the signature's size, or 0 on failure.
  Require(X509_sign(x, issuerKey, EVP_sha256()) > 0, "X509_sign");
  return cert;
}

// Writes the certificate when cert is given, otherwise the key, without encryption.
void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "wb");
  Require(file != nullptr, "writing a PEM file");
  bool ok = cert ? PEM_write_X509(file, cert) == 1
                 : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose stands first so the file is closed even after a failed write, and an error while
  // flushing counts as a failure too.
  ok = std::fclose(file) == 0 && ok;
  Require(ok, "writing a PEM file");
}

}  // namespace

struct TestCa::Keys {
  KeyPtr caKey;
  CertPtr caCert;
};

TestCa::TestCa(std::string commonName) : keys_(std::make_unique<Keys>()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "drive-tls-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so afterwards pattern holds the real folder name.
  Require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  dir_ = pattern;
  keys_->caKey = NewKey();
  CertRequest req;
  req.commonName = std::move(commonName);
  keys_->caCert = MakeCertificate(req, keys_->caKey.get(), nullptr, keys_->caKey.get());
  caFile_ = dir_ + "/ca.pem";
  WritePem(caFile_, keys_->caCert.get(), nullptr);
}

TestCa::~TestCa() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dir_, ignored);
}

ServerCertificate TestCa::Issue(Kind kind) {
  CertRequest req;
  // The first call raises issued_ to 1, giving serial 2 and the file names server1.pem and
  // server1.key.
  req.serial = ++issued_ + 1;  // 1 is the CA's own
  req.commonName = "127.0.0.1";
  req.altNames = "DNS:localhost,IP:127.0.0.1";
  if (kind == Kind::Expired) {
    req.validFromSeconds = -2L * 24 * 3600;
    req.validToSeconds = -1L * 24 * 3600;
  } else if (kind == Kind::OtherHost) {
    req.commonName = "other.example";
    req.altNames = "DNS:other.example";
  }
  KeyPtr key = NewKey();
  CertPtr cert = MakeCertificate(req, key.get(), keys_->caCert.get(), keys_->caKey.get());
  std::string stem = dir_ + "/server" + std::to_string(issued_);
  ServerCertificate files{stem + ".pem", stem + ".key"};
  WritePem(files.certFile, cert.get(), nullptr);
  WritePem(files.keyFile, nullptr, key.get());
  return files;
}

}  // namespace testing_support
