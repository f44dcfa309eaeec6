// `Lib_email`: sends an e-mail through the web service's e-mail endpoint, as a form post
// on the shared HTTP queue, and raises `email_sent(status)` (1 reached, 0 failed).
#pragma once

#include "engine/scene/Node.h"

class Lib_email : public mx::Node {
    MX_CLASS(Lib_email, mx::Node)
public:
    inline static const mx::String EMAIL_SERVICE_PATH = "/php/includes/emailService.php";

    // Base address of the web service (scheme and host); empty: the configured site.
    mx::String internetSite = "";

    // Queues SENDER, DEST, SUBJ and MSG (each value percent-encoded) when the network is
    // marked active; otherwise nothing happens, not even the event.
    void sendEmail(const mx::String& email_from, const mx::String& email_dest, const mx::String& email_subj,
                   const mx::String& email_message);
    void local_HttpHandler(const mx::Variant& parameters);
    // The address the form goes to.
    mx::String service_url() const;
};
