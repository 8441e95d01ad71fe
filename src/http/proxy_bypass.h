#pragma once
// The proxy bypass list in libcurl's form. Private to the http module.
//
// Our lists name hosts separated by blanks (the browsers' lists are read that way too), and may
// also use ";" or "," between entries. libcurl wants the entries joined by ",", matches an entry
// against the host itself and against every host below it ("example.com" covers
// "www.example.com"), and takes "*" alone as "every host". So "*.example.com" becomes
// ".example.com", "*" stays, and "<local>" (hosts without a dot), which libcurl cannot express,
// is left out. Other entries pass unchanged.

#include <string>
#include <string_view>

namespace kx::http {

std::string CurlNoProxyList(std::string_view bypass);

}  // namespace kx::http
