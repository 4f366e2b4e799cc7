#pragma once

#include <cstdint>

// The interface of the RLink probe's driver library. The product binds these functions by name at run time.
// Each gives 0 for success, or an error code of the driver's own.

#ifndef RLINK_API
#define RLINK_API
#endif

inline constexpr char kRLinkDriverName[] = "BIVO_API.dll";

/// The room behind each text that the driver fills in.
inline constexpr int kRLinkTextSize = 1024;

extern "C" {

RLINK_API int RLink_BIVO_OpenConnection(uint32_t controlRegister);
RLINK_API int RLink_BIVO_CloseConnection();
RLINK_API int RLink_BIVO_GetRLinkInfo(char* serial, char* firmware);
RLINK_API int RLink_BIVO_GetLastError(char* text);
RLINK_API int RLink_BIVO_TieResetLow();
RLINK_API int RLink_BIVO_ReleaseReset();
RLINK_API int RLink_BIVO_SelectMode(int highSpeed);
RLINK_API int RLink_BIVO_Enter();
RLINK_API int RLink_BIVO_Com_Reset();
RLINK_API int RLink_BIVO_Ping();
RLINK_API int RLink_BIVO_Reset();
RLINK_API int RLink_BIVO_Write(uint32_t address, uint32_t length, const uint8_t* data);
RLINK_API int RLink_BIVO_Read(uint32_t address, uint32_t length, uint8_t* data);
RLINK_API int RLink_BIVO_Read_Big(uint32_t address, uint32_t length, uint8_t* data);
RLINK_API int RLink_BIVO_PollForVal(uint32_t address, uint8_t value, uint8_t mask);
RLINK_API int RLink_BIVO_GetResetState(uint8_t* state);
RLINK_API int RLink_BIVO_Start_Buffered_Send_Mode();
RLINK_API int RLink_BIVO_End_Buffered_Send_Mode();
}
