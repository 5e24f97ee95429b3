#include "editor/CPadControllerEx.h"

CPadControllerEx::~CPadControllerEx () = default;
