/* What the simulated controller's library exports for hosts and tests besides the SDK's own entry
 * points. A host resolves these by name (GetProcAddress / dlsym) like any other entry point, so a
 * real SDK library, which lacks them, still loads. C declarations and matching function-pointer
 * types; nothing of the program is included. */
#ifndef ZSIM_HOST_H_
#define ZSIM_HOST_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Called by a blocking SDK call in stepped mode once per bus cycle period that it waits (SDO
 * transfer, AL state change, servo on). A host with a virtual clock advances it by micros there;
 * its clock in turn steps the bus. Without a hook the call steps the bus itself. Null removes it.
 */
typedef void (*zsim_WaitHookFn)(uint32_t micros);
void zsim_SetWaitHook(zsim_WaitHookFn hook);
typedef void (*zsim_SetWaitHook_t)(zsim_WaitHookFn hook);

/* Stepped mode: runs this many bus cycles now. Returns the number run (0 with no device loaded or
 * in real-time mode, where the bus thread runs them). */
uint32_t zsim_Step(uint32_t cycles);
typedef uint32_t (*zsim_Step_t)(uint32_t cycles);

/* Bus cycles run since the device was loaded; 0 with no device loaded. */
uint64_t zsim_CycleCount(void);
typedef uint64_t (*zsim_CycleCount_t)(void);

/* The count of the bus's writes of a slave's input image (ecSlv_InPDO_GetBufPtr), by its station
 * address: it rises by one as a write begins and by one as it ends, so it is odd while a write is
 * under way. A reader that reads the same even count (atomically, acquire) before its copy and
 * again after it has a copy of one whole write. Valid as long as the image; null where the slave
 * has no input image or no device is loaded or open. */
const uint32_t* zsim_InputImageWrites(uint16_t station_address);
typedef const uint32_t* (*zsim_InputImageWrites_t)(uint16_t station_address);

/* The bus cycle period in microseconds; 0 with no device loaded. */
uint32_t zsim_CycleMicros(void);
typedef uint32_t (*zsim_CycleMicros_t)(void);

/* 1 when the loaded device runs in stepped mode, 0 in real-time mode or with no device loaded. */
int32_t zsim_IsStepped(void);
typedef int32_t (*zsim_IsStepped_t)(void);

/* The text of the last configuration error ("" when the last load had none). The pointer stays
 * valid until the next ecGn_LoadDevice. */
const char* zsim_LastConfigError(void);
typedef const char* (*zsim_LastConfigError_t)(void);

/* The configuration used when ZERKA_SIM_CONFIG names no file, as JSON text. */
const char* zsim_DefaultConfig(void);
typedef const char* (*zsim_DefaultConfig_t)(void);

/* Where the library's error boxes (ecUtl_ShowError_A, a configuration it cannot use) go. By
 * default the library shows them as a controller's library does: on Windows through user32's
 * MessageBoxA with the owner it was given; elsewhere through the host process's MessageBoxA, or on
 * standard error where the host has none. A test or a command-line host that has nobody to answer
 * a box hands them to a function of its own; the function's result is the box's answer. Null
 * restores the default. */
typedef int (*zsim_ErrorDisplayFn)(void* owner, const char* text, const char* caption,
                                   unsigned type);
void zsim_SetErrorDisplay(zsim_ErrorDisplayFn display);
typedef void (*zsim_SetErrorDisplay_t)(zsim_ErrorDisplayFn display);

/* How often an SDK entry point of this library was called (by name) since the library was loaded
 * or the counts were reset; 0 for names it does not export. */
uint32_t zsim_CallCount(const char* entry_point);
typedef uint32_t (*zsim_CallCount_t)(const char* entry_point);
void zsim_ResetCallCounts(void);
typedef void (*zsim_ResetCallCounts_t)(void);

#ifdef __cplusplus
}
#endif

#endif /* ZSIM_HOST_H_ */
