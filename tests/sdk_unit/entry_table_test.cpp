/*
 * Checks the table that pairs each SDK entry point's name with the slot for its address: order and
 * length, uniqueness, and the right typed slot behind each name the program calls. The expected
 * layout is written out separately as prefixes and counts, so a dropped, added or misplaced entry
 * shows up against it. Code that walks the table stops at a final entry with null name and slot,
 * which is checked too. The tests only read the table and need no library.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "sdk/sdk_entry_table.h"

namespace {

// A run of consecutive table entries whose names share a prefix. The runs follow one another
// without gaps: ecGn_ takes indexes 0 to 28, ecDlog_ 29 to 40, and ecNet_ starts at 41. The counts
// add up to 597, which kSdkEntryCount must equal, so adding an entry means raising its family's
// count.
struct Family {
  std::string_view prefix;
  int count;
};

// Families in resolution order, each with its number of entry points.
constexpr Family kFamilies[] = {
    {"ecGn_", 29},         {"ecDlog_", 12},     {"ecNet_", 64},        {"ecCfg_", 12},
    {"ecCfgFile_", 2},     {"ecXml_", 19},      {"ecSlv_", 52},        {"ecdi", 31},
    {"ecdo", 18},          {"ecai", 6},         {"ecao", 9},           {"ecmGn_", 7},
    {"ecmHEMG_", 10},      {"ecmSEMG_", 4},     {"ecmCollA_", 6},      {"ecmSxCfg_", 90},
    {"ecmSxCtl_", 7},      {"ecmSxMot_", 19},   {"ecmMxMot_", 8},      {"ecmMxSt_", 3},
    {"ecmSxSt_", 19},      {"ecmSxCmpOne_", 7}, {"ecmSxCmpCont_", 10}, {"ecmSxSD_", 13},
    {"ecmSxMulTorq1_", 2}, {"ecmIxCfg_", 32},   {"ecmIxMot_", 38},     {"ecmIxSt_", 3},
    {"ecmHomeCfg_", 8},    {"ecmHomeMot_", 3},  {"ecmHomeSt_", 3},     {"ecmMsCfg_", 2},
    {"ecmMsCtl_", 3},      {"ecmMsSt_", 1},     {"ecmLm", 19},         {"ecmPtm", 7},
    {"ecmMPMon_", 12},     {"ecUtl_", 7},
};

TEST(SdkEntryTable, HoldsEveryFamilyInOrderWithItsCountThenTheTerminator) {
  std::size_t index = 0;
  for (const Family& family : kFamilies) {
    for (int i = 0; i < family.count; ++i, ++index) {
      // Stops the test before it reads past the entries if the counts add up to more than the
      // table holds. The opposite case, counts that are too low, is caught by the comparison after
      // the loops.
      ASSERT_LT(index, kSdkEntryCount);
      const SdkEntry& entry = SdkEntryTable[index];
      // Fatal, because building a string_view from a null name is undefined.
      ASSERT_NE(entry.name, nullptr) << "entry " << index;
      EXPECT_TRUE(std::string_view(entry.name).starts_with(family.prefix))
          << entry.name << " at " << index << " is not in family " << family.prefix;
      EXPECT_NE(entry.slot, nullptr) << entry.name;
    }
  }
  EXPECT_EQ(index, kSdkEntryCount);
  EXPECT_EQ(SdkEntryTable[kSdkEntryCount].name, nullptr);
  EXPECT_EQ(SdkEntryTable[kSdkEntryCount].slot, nullptr);
}

TEST(SdkEntryTable, NamesAndSlotsAreUnique) {
  std::set<std::string> names;
  std::set<const sdk::SlotBase*> slots;
  for (std::size_t i = 0; i < kSdkEntryCount; ++i) {
    EXPECT_TRUE(names.insert(SdkEntryTable[i].name).second) << SdkEntryTable[i].name;
    // The second member of insert's result is false for a value already in the set. Two names
    // sharing one slot would compete for it, as it can hold only one address.
    EXPECT_TRUE(slots.insert(SdkEntryTable[i].slot).second) << SdkEntryTable[i].name;
  }
}

TEST(SdkEntryTable, ResolvesEveryCalledEntryPointIntoItsTypedSlot) {
  const std::pair<std::string_view, const sdk::SlotBase*> called[] = {
      {"ecGn_LoadDevice", &ecGn_LoadDevice},
      {"ecGn_UnloadDevices", &ecGn_UnloadDevices},
      {"ecNet_SetAlState", &ecNet_SetAlState},
      {"ecNet_ScanSlaves", &ecNet_ScanSlaves},
      {"ecSlv_GetProdInfo_A", &ecSlv_GetProdInfo_A},
      {"ecSlv_SlvIdx2PhysAddr", &ecSlv_SlvIdx2PhysAddr},
      {"ecSlv_GetAlState_A", &ecSlv_GetAlState_A},
      {"ecSlv_ReadCoeSdo", &ecSlv_ReadCoeSdo},
      {"ecSlv_WriteCoeSdo", &ecSlv_WriteCoeSdo},
      {"ecSlv_InPDO_GetBufPtr", &ecSlv_InPDO_GetBufPtr},
      {"ecSlv_OutPDO_GetBufPtr", &ecSlv_OutPDO_GetBufPtr},
      {"ecmGn_GetAxisList", &ecmGn_GetAxisList},
      {"ecmGn_AxisToSlaveIndex", &ecmGn_AxisToSlaveIndex},
      {"ecmSxCtl_SetSvon", &ecmSxCtl_SetSvon},
      {"ecUtl_ShowError_A", &ecUtl_ShowError_A},
  };
  // Compares the address of the slot object, not what it holds, so the check works with every slot
  // empty. A mismatch would mean that a name's address ends up in another function's slot.
  for (const auto& [name, slot] : called) {
    bool found = false;
    for (std::size_t i = 0; i < kSdkEntryCount; ++i) {
      if (name == SdkEntryTable[i].name) {
        found = true;
        EXPECT_EQ(SdkEntryTable[i].slot, slot) << name;
      }
    }
    // Without this a name absent from the table would pass unnoticed, since the comparison in the
    // loop would not run for it.
    EXPECT_TRUE(found) << name;
  }
}

}  // namespace
