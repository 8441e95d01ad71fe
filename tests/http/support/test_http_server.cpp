#include "support/test_http_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "foundation/int_text.h"
#include "foundation/mime_base64.h"

namespace kx::http::test {

namespace {

// Parses the first regex capture of the route, e.g. 404 from "/status/404". It is used only by
// routes whose pattern captures digits.
int NumberIn(const httplib::Request& request) {
  return foundation::StrToInt(request.matches[1].str());
}

}  // namespace

// An absent header gives an empty string, so tests can expect "" for a header the client must not
// send.
std::string RecordedRequest::Header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

TestHttpServer::TestHttpServer() {
  // Every route records its request first (with the body, which httplib reads only after
  // routing) and then answers.
  const auto recorded = [this](httplib::Server::Handler handler) {
    return [this, handler](const httplib::Request& request, httplib::Response& response) {
      {
        // The lock ends before the handler runs, so a slow answer does not hold up Requests() or
        // Last().
        std::lock_guard lock(mutex_);
        requests_.push_back({request.method, request.target, request.body, request.headers});
      }
      handler(request, response);
    };
  };
  const auto echo = [](const httplib::Request&, httplib::Response& response) {
    response.set_content("echo", "text/plain");
  };
  server_.Get("/echo", recorded(echo));
  server_.Post("/echo", recorded(echo));
  server_.Get("/empty", recorded([](const httplib::Request&, httplib::Response& response) {
                response.status = 204;
              }));
  server_.Get(R"(/status/(\d+))",
              recorded([](const httplib::Request& request, httplib::Response& response) {
                response.status = NumberIn(request);
                response.set_content("status", "text/plain");
              }));
  server_.Get("/auth", recorded([](const httplib::Request& request, httplib::Response& response) {
                // The expected header is built with the same encoder the tests use on the client
                // side, so only exact Basic credentials get "welcome".
                const std::string expected =
                    "Basic " + foundation::MimeBase64Encode(
                                   std::string(kServerUser) + ":" + std::string(kServerPassword),
                                   foundation::MimeBase64Alphabet::kMime);
                if (request.get_header_value("Authorization") == expected) {
                  response.set_content("welcome", "text/plain");
                } else {
                  response.status = 401;
                  response.set_header("WWW-Authenticate", "Basic realm=\"kx\"");
                }
              }));
  server_.Get(R"(/bytes/(\d+))",
              recorded([](const httplib::Request& request, httplib::Response& response) {
                response.set_content(std::string(static_cast<std::size_t>(NumberIn(request)), 'x'),
                                     "application/octet-stream");
              }));
  server_.Get(R"(/chunked/(\d+))",
              recorded([](const httplib::Request& request, httplib::Response& response) {
                // The provider sends at most 500 bytes per call. For /chunked/1200 it is called at
                // offsets 0, 500 and 1000 (sending 500, 500 and 200 bytes), then at 1200, where it
                // calls done().
                const auto size = static_cast<std::size_t>(NumberIn(request));
                response.set_chunked_content_provider(
                    "application/octet-stream",
                    [size](std::size_t offset, httplib::DataSink& sink) {
                      if (offset < size) {
                        const std::string piece(std::min<std::size_t>(500, size - offset), 'x');
                        sink.write(piece.data(), piece.size());
                      } else {
                        sink.done();
                      }
                      return true;
                    });
              }));
  server_.Get("/text", recorded([](const httplib::Request&, httplib::Response& response) {
                // The explicit length of 9 keeps the zero byte and "tail". Built from the literal
                // alone, the string would end at the zero.
                response.set_content(std::string("Gr\xFC\xDF\0tail", 9), "text/plain");
              }));
  server_.Get("/redirect", recorded([](const httplib::Request&, httplib::Response& response) {
                response.set_redirect("/echo");
              }));
  server_.Get("/redirect-away",
              recorded([this](const httplib::Request&, httplib::Response& response) {
                response.set_redirect("http://localhost:" + std::to_string(port_) + "/echo");
              }));

  // A port of zero or below means binding failed, and the constructor throws before any thread
  // starts.
  const int port = server_.bind_to_any_port("127.0.0.1");
  if (port <= 0) throw std::runtime_error("test server could not bind to 127.0.0.1");
  port_ = static_cast<std::uint16_t>(port);
  // listen_after_bind blocks until stop(), so it runs on thread_.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() only reaches a server that is already running.
  while (!server_.is_running()) std::this_thread::yield();
}

TestHttpServer::~TestHttpServer() {
  // stop() ends listen_after_bind, which lets join() return.
  server_.stop();
  thread_.join();
}

std::string TestHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<RecordedRequest> TestHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

RecordedRequest TestHttpServer::Last() const {
  std::lock_guard lock(mutex_);
  // ADD_FAILURE records a non-fatal failure, so the test goes on and checks the empty record's
  // fields.
  if (requests_.empty()) {
    ADD_FAILURE() << "the test server received no request";
    return {};
  }
  return requests_.back();
}

}  // namespace kx::http::test
