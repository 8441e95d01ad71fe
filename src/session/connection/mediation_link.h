#pragma once
// What the peer exchange asks of the mediation protocol: whether the session at the mediation
// server is still valid when the peer says hello (the protocol's BeginSession).

namespace kx::session::connection {

class MediationLink {
 public:
  virtual ~MediationLink() = default;
  // False when the mediation session is no longer valid; the hello is then refused (709).
  virtual bool BeginSession() = 0;
};

}  // namespace kx::session::connection
