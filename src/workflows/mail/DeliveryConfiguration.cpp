/*
 * Loads the delivery settings from an XML file into a value the caller owns, and looks up a
 * carrier's gateway in it. Loading reports no error: without the file or its Delivery element the
 * value comes back empty.
 */
#include "workflows/mail/DeliveryConfiguration.h"

#include "model/xml/ProcessXML.h"
#include "model/xml/SupportXml.h"

namespace plovik {

std::string DeliveryConfiguration::gatewayFor(const std::string& carrier) const {
  const auto found = carrierGateways.find(carrier);
  return found == carrierGateways.end() ? std::string() : found->second;
}

DeliveryConfiguration loadDeliveryConfiguration() {
  DeliveryConfiguration configuration;
  ProcessXML xml;
  if (!xml.OpenXMLFile(supportXmlPath("Delivery.xml")) || !activateFirst(xml, ".//Delivery"))
    return configuration;
  configuration.sDefaultSMTPHost = xml.StringValue("sDefaultSMTPHost");
  configuration.sDefaultSMTPUser = xml.StringValue("sDefaultSMTPUser");
  configuration.sSenderAddress = xml.StringValue("sSenderAddress");
  configuration.sGMailSMTPHost = xml.StringValue("sGMailSMTPHost");
  // Each pass makes its carrier the active element, so the general values are read before this
  // loop.
  for (const XmlElement carrier : xml.FindNodesForPath(".//Delivery/Carrier")) {
    xml.SetActiveElement(carrier);
    const std::string name = xml.StringValue("sName");
    const std::string gateway = xml.StringValue("sGateway");
    // A carrier lacking either value is skipped; of two with one name the later wins.
    if (!name.empty() && !gateway.empty()) configuration.carrierGateways[name] = gateway;
  }
  return configuration;
}

std::string defaultAccountCredential(const std::string& user) { return "default-smtp-account:" + user; }

}  // namespace plovik
