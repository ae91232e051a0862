#pragma once
// An in-memory credential store that installs itself for its lifetime; refuse makes every store fail,
// as when no Secret Service is running.
#include <map>

#include "platform/CredentialStore.h"

namespace plovik::test {

class FakeCredentialStore final : public CredentialStore {
 public:
  FakeCredentialStore() { setCredentialStore(this); }
  ~FakeCredentialStore() override { setCredentialStore(nullptr); }

  bool store(const std::string& account, const std::string& secret) override {
    if (refuse) return false;
    secrets[account] = secret;
    return true;
  }
  std::optional<std::string> lookup(const std::string& account) override {
    const auto found = secrets.find(account);
    if (found == secrets.end()) return std::nullopt;
    return found->second;
  }
  bool remove(const std::string& account) override {
    secrets.erase(account);
    return true;
  }

  bool refuse = false;
  std::map<std::string, std::string> secrets;
};

}  // namespace plovik::test
