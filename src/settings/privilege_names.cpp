#include "settings/privilege_names.h"

namespace kaldra {

void PrivilegeNames::Fill() {}
const std::string& PrivilegeNames::NameOf(float) const { return names_[0]; }
DivisionLevel FindDivisionLevel(std::string_view, const PrivilegeNames&) { return {}; }
void BuildAccessLines(float, const Settings&, const PrivilegeNames&, AreaBlock&) {}

}  // namespace kaldra
