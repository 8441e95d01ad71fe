#pragma once
// An answer of the mediation server that lacks a result the operation needs. It is a kind of
// unreadable answer, so it derives from EAnmeldungException and reaches the caller like any other
// call failure; its message is shown to the user unchanged.

#include <cstdint>
#include <string>

#include "mediation/protocol/sign_in_texts.h"
#include "mediation/rpc/rpc_exceptions.h"

namespace kx::mediation {

class EMissingResultException : public EAnmeldungException {
 public:
  EMissingResultException(std::int32_t command, std::int32_t result)
      : EAnmeldungException(texts::MissingResult(command, result)),
        command_(command),
        result_(result) {}

  std::int32_t command() const { return command_; }
  std::int32_t result() const { return result_; }

 private:
  std::int32_t command_;
  std::int32_t result_;
};

}  // namespace kx::mediation
