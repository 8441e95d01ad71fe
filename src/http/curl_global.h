#pragma once
// libcurl's process-wide set-up (curl_global_init), run exactly once whichever thread gets
// here first; later callers wait for it and get the same answer. The library stays set up for
// the life of the process, so there is no matching clean-up. Private to the http module.

namespace kx::http {

// True when libcurl is set up and speaks HTTP.
bool EnsureCurlGlobal();

}  // namespace kx::http
