/*
 * Gives the pad controller its out-of-line destructor; nothing else differs.
 */
#include "editor/CPadControllerEx.h"

namespace Ferrowind::Editor {

CPadControllerEx::~CPadControllerEx () = default;

} // namespace Ferrowind::Editor
