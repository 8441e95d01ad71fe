#pragma once
// The values behind the placeholders of session record paths (placeholders.h), and the
// environment for %NAME% expansion. The program implements this from its configuration object and
// its system facts; tests pass a fake. The log writer asks only while it writes a session record,
// on the thread that calls WriteSessionRecord().

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::log {

class PlaceholderValues {
 public:
  virtual ~PlaceholderValues() = default;

  virtual std::string ExeName() const = 0;          // "exename": the program's file name
  virtual std::string ExeDirectory() const = 0;     // "exepfad": the folder the program lies in
  virtual std::int32_t ContractNumber() const = 0;  // "vertragsnr": the setting vtnr
  virtual std::string UserName() const = 0;         // "user": the signed-in user's name
  virtual std::string ComputerName() const = 0;     // "computer"
  virtual std::string ConsultantId() const = 0;     // "kennung": the setting bkng
  virtual std::string Domain() const = 0;           // "domaene": the user's domain

  // The value of environment variable name, or nothing when it is not set.
  virtual std::optional<std::string> EnvironmentVariable(std::string_view name) const = 0;
};

}  // namespace kx::log
