#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/SecretServiceStore.h"

namespace plovik {
namespace {

// Runs only inside the private D-Bus session with an unlocked keyring that scripts/test.sh provides, so
// that no test ever writes into the user's own keyring.
TEST(SecretServiceStoreTest, StoresLooksUpAndRemovesAPassword) {
  if (!std::getenv("PLOVIK_TEST_SECRET_SERVICE") || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
    GTEST_SKIP() << "no private Secret Service (scripts/test.sh starts one)";
  SecretServiceStore store;
  const std::string account = "plovik-test-" + std::to_string(getpid());
  ASSERT_TRUE(store.store(account, "first secret")) << "the Secret Service refused the password";
  EXPECT_EQ(store.lookup(account), "first secret");
  ASSERT_TRUE(store.store(account, "second secret"));
  EXPECT_EQ(store.lookup(account), "second secret");
  EXPECT_EQ(store.lookup(account + "-other"), std::nullopt);
  EXPECT_TRUE(store.remove(account));
  EXPECT_EQ(store.lookup(account), std::nullopt);
}

}  // namespace
}  // namespace plovik
