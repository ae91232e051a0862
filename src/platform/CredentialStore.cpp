/*
 * Answers the installed store through an atomic pointer, or else a Secret Service store that is
 * built on the first call and kept.
 */
#include "platform/CredentialStore.h"

#include <atomic>

#include "platform/SecretServiceStore.h"

namespace plovik {

namespace {
std::atomic<CredentialStore*> installed{nullptr};
}  // namespace

CredentialStore& credentialStore() {
  static SecretServiceStore secretService;
  CredentialStore* store = installed.load();
  return store ? *store : secretService;
}

void setCredentialStore(CredentialStore* implementation) { installed.store(implementation); }

}  // namespace plovik
