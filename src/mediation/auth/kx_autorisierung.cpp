/*
 * Copies each entry of the server's parameters into the object's own map, one Put per index.
 */
#include "mediation/auth/kx_autorisierung.h"

namespace kx::mediation {

void TKXAutorisierung::LoadParameters(const foundation::TStringStringMap& parameters) {
  for (std::size_t i = 0; i < parameters.Count(); ++i) {
    parameters_.Put(parameters.KeyAt(i), parameters.ValueAt(i));
  }
}

}  // namespace kx::mediation
