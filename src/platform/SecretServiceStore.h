#pragma once
// The credential store of the desktop session, through libsecret. Its source includes no Qt header,
// because GLib's headers clash with Qt's "signals" keyword.
#include "platform/CredentialStore.h"

namespace plovik {

class SecretServiceStore final : public CredentialStore {
 public:
  bool store(const std::string& account, const std::string& secret) override;
  std::optional<std::string> lookup(const std::string& account) override;
  bool remove(const std::string& account) override;
};

}  // namespace plovik
