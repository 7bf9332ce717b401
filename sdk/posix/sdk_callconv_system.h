// One calling convention: the SDK's entry points need no word for it.
#pragma once

#define VEXO_SDK_CALL
#define VEXO_SDK_VARIADIC_CALL
