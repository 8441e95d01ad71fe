/*
 * Supplies the defaults for the virtual members: Clone returns nullptr and DisplayText an empty
 * text.
 */
#include "foundation/s_object.h"

namespace kx::foundation {

std::unique_ptr<TSObject> TSObject::Clone() const { return nullptr; }

std::string TSObject::DisplayText() const { return {}; }

}  // namespace kx::foundation
