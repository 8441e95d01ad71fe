#pragma once
// Tells the service manager (systemd with Type=notify) how the service is doing, through the
// datagram socket named in $NOTIFY_SOCKET; without that variable nothing is sent. The states
// are those the manager reads: "READY=1", "RELOADING=1", "STOPPING=1", "STATUS=text".

#include <string_view>

namespace kx::platform::program {

// Returns false when a socket is named but the message could not be sent.
bool NotifyServiceManager(std::string_view state);

}  // namespace kx::platform::program
