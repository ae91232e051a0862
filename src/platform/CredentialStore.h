#pragma once
// The user's credential store (the Secret Service), holding secrets by account. There is never a
// clear-text fallback: when no store is reachable, storing fails and the caller keeps the secret in
// memory only.
#include <optional>
#include <string>

namespace plovik {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // Answers whether the store now holds the secret for the account.
  virtual bool store(const std::string& account, const std::string& secret) = 0;
  // The account's secret; nothing when there is none or the store cannot be reached.
  virtual std::optional<std::string> lookup(const std::string& account) = 0;
  // Answers whether the account's secret is gone (also when there was none).
  virtual bool remove(const std::string& account) = 0;
};

// The application's store: the Secret Service unless another one is installed.
CredentialStore& credentialStore();
// Installs an implementation (not owned); nullptr restores the Secret Service.
void setCredentialStore(CredentialStore* implementation);

}  // namespace plovik
