#include "sdk/ecat_sdk.h"

#include <cstdarg>
#include <cstdio>

#include "platform/win32/dynamic_library.h"
#include "platform/win32/message_box.h"

sdk::Slot<uint8_t(int32_t*), 0, 0> ecGn_LoadDevice;
sdk::Slot<int32_t(int32_t), 0, sdk::kNoErrorWord> ecGn_UnloadDevices;
sdk::Slot<int32_t(int32_t, int32_t, int32_t*), 0, 2> ecNet_SetAlState;
sdk::Slot<int32_t(int32_t, int32_t*), 0, 1> ecNet_ScanSlaves;
sdk::Slot<int32_t(int32_t, int32_t, void*, int32_t*), 0, 3> ecSlv_GetProdInfo_A;
sdk::Slot<int32_t(int32_t, uint16_t, int32_t*), kSdkNoPhysicalAddress, 2> ecSlv_SlvIdx2PhysAddr;
sdk::Slot<int32_t(int32_t, int32_t, int32_t*), 0, 2> ecSlv_GetAlState_A;
sdk::Slot<int32_t(int32_t, uint16_t, uint16_t, uint8_t, int32_t, int32_t, void*, int32_t*), 0, 7>
    ecSlv_ReadCoeSdo;
sdk::Slot<int32_t(int32_t, uint16_t, uint16_t, uint8_t, int32_t, int32_t, const void*, int32_t*), 0,
          7>
    ecSlv_WriteCoeSdo;
sdk::Slot<uint8_t*(int32_t, uint16_t, int32_t, int32_t), nullptr, sdk::kNoErrorWord>
    ecSlv_InPDO_GetBufPtr;
sdk::Slot<uint8_t*(int32_t, uint16_t, int32_t, int32_t), nullptr, sdk::kNoErrorWord>
    ecSlv_OutPDO_GetBufPtr;
sdk::Slot<int32_t(int32_t, uint8_t*, int32_t, int32_t*), 0, 3> ecmGn_GetAxisList;
sdk::Slot<int32_t(int32_t, int32_t, int32_t*), kSdkNoSlaveIndex, 2> ecmGn_AxisToSlaveIndex;
sdk::Slot<int32_t(int32_t, int32_t, int32_t, int32_t*), 0, 3> ecmSxCtl_SetSvon;
sdk::ShowErrorSlot ecUtl_ShowError_A;

namespace sdk {

void ShowErrorSlot::ShowWithoutLibrary(void* owner, const char* format, ...) {
  char text[512];
  va_list values;
  va_start(values, format);
  std::vsnprintf(text, sizeof(text), format != nullptr ? format : "", values);
  va_end(values);
  platform::ShowMessageBox(static_cast<HWND>(owner), text, platform::ApplicationName(),
                           MB_OK | MB_ICONERROR);
}

}  // namespace sdk
