#pragma once
// The installation's delivery settings, which no panel shows: the default mail account, the sender
// address every message carries, the host of the Gmail preset, and the picture-message gateway of each
// mobile carrier. They come from "Delivery.xml" in the support folder's PLVXML folder, a file of ours
// that Plovik only reads; the default account's password lives in the credential store. A value the
// file lacks is empty, and the control that needs it is disabled.
#include <map>
#include <string>

namespace plovik {

struct DeliveryConfiguration {
  std::string sDefaultSMTPHost, sDefaultSMTPUser;
  std::string sSenderAddress;
  std::string sGMailSMTPHost;
  // Carrier name ("Verizon", "Sprint", "AT&T", "T-Mobile", "US Cellular") -> gateway domain.
  std::map<std::string, std::string> carrierGateways;

  // The gateway domain of a carrier; empty when none is configured.
  std::string gatewayFor(const std::string& carrier) const;
  bool hasDefaultAccount() const { return !sDefaultSMTPHost.empty(); }
};

// Reads "Delivery.xml"; a missing file gives an empty configuration.
DeliveryConfiguration loadDeliveryConfiguration();

// The credential-store account under which the default account's password is kept.
std::string defaultAccountCredential(const std::string& user);

}  // namespace plovik
