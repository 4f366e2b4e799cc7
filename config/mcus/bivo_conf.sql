-- The single-wire MCUs that Mendo knows. The build turns this text into config/bivo_conf.mdb.
BEGIN;

-- A default is what most dies have. MIF: 1 Norv flash (else Plenk), 2 protection can be sensed, 4 through IAPSR.
-- Workaround: 1 restart the accelerator at WorkParam before programming, 2 enter test mode at high speed,
-- 4 hot-plug before the entry.
-- What each Core_Familly can do, the flash controller that an FCSR_Address stands for, and the quirks of a die are
-- rows of debug-interface/chip/mcu_facts.cpp: a new MCU of a known kind is only a row here.
CREATE TABLE DIEs (
    DbId INTEGER PRIMARY KEY, OptionSetId INTEGER DEFAULT 1, DieID INTEGER, DieIDAddress INTEGER DEFAULT 0x4900,
    StackTop INTEGER DEFAULT 0x07FF, StackBottom INTEGER DEFAULT 0x0600,
    Core_Familly INTEGER DEFAULT 3, DebugModuleGeneration INTEGER DEFAULT 3, IcdCellMap_NbCells INTEGER DEFAULT 1,
    IcdCellMap_BaseAddressCell_0 INTEGER DEFAULT 0x7F90, IcdCellMap_BaseAddressCell_1 INTEGER DEFAULT 0x7FA0,
    IcdCellMap_BaseAddressCell_2 INTEGER DEFAULT 0x7FB0, IcdCellMap_BaseAddressCell_3 INTEGER DEFAULT 0,
    IcdCellMap_BaseAddressCell_4 INTEGER DEFAULT 0,
    VectTblInRam INTEGER DEFAULT 0x0080, ResetVectAddr INTEGER DEFAULT 0x8000, MIF INTEGER DEFAULT 0,
    FCSR_Address INTEGER DEFAULT 0x5070, IAPSR_Address INTEGER DEFAULT 0x5078,
    RASS_Address INTEGER DEFAULT 0x507A, RASS_Data_Address INTEGER DEFAULT 0x507B,
    TMU_Ctrl_Addr INTEGER DEFAULT 0, TMU_Keys_Addr INTEGER DEFAULT 0, Ickc_Addr INTEGER DEFAULT 0,
    OptBytesAddress INTEGER DEFAULT 0x4700, OptBytesNb INTEGER DEFAULT 3,
    EngiBytesAddress INTEGER DEFAULT 0x4780, EngiBytesNb INTEGER DEFAULT 0,
    MappedRegAddr INTEGER DEFAULT 0x7F00, BivoMonitorAddr INTEGER DEFAULT 0, BivoRegAddr INTEGER DEFAULT 0x7F80,
    Workaround INTEGER DEFAULT 0, WorkParam INTEGER DEFAULT 0, Discrepancy TEXT DEFAULT 'No known limitation');

INSERT INTO DIEs (DbId, DieID) VALUES (1, 0x08320000);
INSERT INTO DIEs (DbId, DieID, OptionSetId, IcdCellMap_NbCells, MIF, TMU_Ctrl_Addr, TMU_Keys_Addr, Ickc_Addr,
                  Workaround, WorkParam, Discrepancy)
    VALUES (2, 0x55576588, 2, 3, 2, 0x5098, 0x5090, 0x50B0, 1, 0x50A0,
            'The memory accelerator is restarted before each flash write');
INSERT INTO DIEs (DbId, DieID, DieIDAddress, OptionSetId, OptBytesNb, Core_Familly, DebugModuleGeneration,
                  IcdCellMap_NbCells, ResetVectAddr, BivoMonitorAddr, RASS_Address, RASS_Data_Address, Discrepancy)
    VALUES (3, 0, 0, 0, 0, 1, 1, 0, 0xFFFE, 0x7E00, 0, 0, 'No hardware breakpoint and no hardware step');
INSERT INTO DIEs (DbId, DieID, OptionSetId, MIF, FCSR_Address) VALUES (4, 0x09320000, 2, 7, 0x5051);
INSERT INTO DIEs (DbId, DieID, Workaround) VALUES (5, 0x08080000, 4);
INSERT INTO DIEs (DbId, DieID, OptionSetId, EngiBytesNb, Workaround) VALUES (6, 0x07790000, 3, 2, 2);
INSERT INTO DIEs (DbId, DieID, Core_Familly, DebugModuleGeneration, ResetVectAddr, BivoMonitorAddr, Discrepancy)
    VALUES (7, 0x07320000, 2, 2, 0xFFFE, 0x7E00, 'Flash is programmed byte by byte');
INSERT INTO DIEs (DbId, DieID, OptionSetId, MIF, FCSR_Address, EngiBytesNb) VALUES (8, 0x09080000, 3, 1, 0x5051, 2);

-- Maturity: 0 released, 5 withdrawn, anything else offered only on request.
CREATE TABLE McuList (McuName TEXT PRIMARY KEY, Maturity INTEGER, DieDbId INTEGER);
INSERT INTO McuList VALUES
    ('QOR8-32K', 0, 1), ('QOR8-128K', 0, 2), ('QOR8L-32K', 0, 4), ('QOR8S-8K', 0, 5),
    ('QOR7-32K-ROM', 0, 3), ('QOR7P-32K', 0, 7), ('QOR8L-8K', 3, 8), ('QOR8-32K-CUT1', 5, 1),
    ('Zv79_EMULATOR', 1, 6), ('QOR8L-8K-BIVO_EMU', 1, 8), ('QOR8S-8K-BIVO_EMU', 1, 5), ('QOR8L-32K-BIVO_EMU', 1, 4);

-- WriteAlgo: 4 compare only, 5 program, anything else write directly.
CREATE TABLE MemoryTypes (DbId INTEGER PRIMARY KEY, WriteAlgo INTEGER);
INSERT INTO MemoryTypes VALUES (1, 1), (2, 4), (3, 5);

CREATE TABLE MappingAreas (
    McuId INTEGER, Start INTEGER, Finish INTEGER, OfficialName TEXT, Writeable INTEGER, MemTypeId INTEGER);
INSERT INTO MappingAreas SELECT DbId, 0x0000, 0x07FF, 'RAM', 1, 1 FROM DIEs;
INSERT INTO MappingAreas SELECT DbId, 0x4000, 0x43FF, 'EEPROM', 1, 3 FROM DIEs WHERE DbId <> 3;
INSERT INTO MappingAreas SELECT DbId, 0x4700, 0x47FF, 'OPTIONS', 0, 2 FROM DIEs WHERE DbId <> 3;
INSERT INTO MappingAreas SELECT DbId, 0x5000, 0x50FF, 'PERIPHERALS', 1, 1 FROM DIEs;
INSERT INTO MappingAreas SELECT DbId, 0x7F00, 0x7FFF, 'CORE', 1, 1 FROM DIEs;
INSERT INTO MappingAreas SELECT DbId, 0x8000, 0xFFFF, 'FLASH', 1, 3 FROM DIEs WHERE DbId IN (1, 4, 6, 7);
INSERT INTO MappingAreas SELECT DbId, 0x8000, 0x9FFF, 'FLASH', 1, 3 FROM DIEs WHERE DbId IN (5, 8);
INSERT INTO MappingAreas VALUES (2, 0x8000, 0x27FFF, 'FLASH', 1, 3), (3, 0x8000, 0xFFFF, 'ROM', 0, 2);

-- BlockSize is in bytes, ProgBufSize in blocks.
CREATE TABLE FlashProg (
    McuId INTEGER, BlockSize INTEGER, ProgBootCode TEXT DEFAULT 'flash_monitor.s19',
    BootCodeDest INTEGER DEFAULT 0x0100, BootCodeEntry INTEGER DEFAULT 0x0100, BootCodeLastAddr INTEGER DEFAULT 0x02FF,
    ProgBufAddr INTEGER DEFAULT 0x0300, ProgBufSize INTEGER DEFAULT 2);
INSERT INTO FlashProg (McuId, BlockSize) VALUES (1, 128), (2, 128), (4, 128), (6, 128), (8, 64);
INSERT INTO FlashProg (McuId, BlockSize, ProgBootCode) VALUES (5, 64, NULL), (7, 64, NULL);

-- Scope: 0 listed, 1 hidden. Type: 0 debug-module register, 1 protection, 2 option byte, 3 ENGI byte.
CREATE TABLE McuOptions (SetId INTEGER, DbId INTEGER PRIMARY KEY, Name TEXT, Scope INTEGER, Type INTEGER);
-- Action is "byte,value,mask". DbgCompat: 1 hardware watchdog, 2 protection, 4 which blocks debugging, 8 large UBC.
CREATE TABLE McuOptionValues (McuOptionId INTEGER, DbId INTEGER PRIMARY KEY, Name TEXT, Action TEXT, DbgCompat INTEGER);

-- Every set has these options; an option's id is 100 times its set, plus its number here.
CREATE TEMP TABLE Sets (Id INTEGER);
INSERT INTO Sets VALUES (1), (2), (3);
CREATE TEMP TABLE Common (Number INTEGER, Name TEXT, Scope INTEGER, Type INTEGER);
INSERT INTO Common VALUES
    (1, 'ROP', 0, 2), (2, 'PCODE', 0, 1), (3, 'UBC', 0, 2), (4, 'WATCHDOG', 0, 2), (5, 'CLOCK', 0, 2),
    (6, 'TIMERS', 0, 0), (7, 'FACTORY', 1, 2);
CREATE TEMP TABLE CommonValues (Number INTEGER, Name TEXT, Action TEXT, DbgCompat INTEGER);
INSERT INTO CommonValues VALUES
    (1, 'Off', '00,00,01', 0), (1, 'On', '00,01,01', 2),
    (2, 'Off', '00,00,02', 0), (2, 'On', '00,02,02', 0),
    (3, 'None', '01,00,03', 0), (3, 'Small', '01,01,03', 0), (3, 'Large', '01,02,03', 8), (3, 'Large', '01,03,03', 8),
    (4, 'Software', '02,00,01', 0), (4, 'Hardware', '02,01,01', 1),
    (5, 'Internal RC', '02,00,02', 0), (5, 'Crystal', '02,02,02', 0),
    (6, 'Frozen', '0A,00,01', 0), (6, 'Running', '0A,01,01', 0),
    (7, 'Normal', '02,00,80', 0), (7, 'Test', '02,80,80', 0);
INSERT INTO McuOptions SELECT Id, 100 * Id + Number, Name, Scope, Type FROM Sets, Common;
INSERT INTO McuOptionValues
    SELECT 100 * Id + Number, 100 * Id + CommonValues.rowid, Name, Action, DbgCompat FROM Sets, CommonValues;

-- Set 2 is for the dies whose protection locks the debugger out, set 3 for those with ENGI bytes.
UPDATE McuOptionValues SET DbgCompat = 6 WHERE McuOptionId = 201 AND Name = 'On';
INSERT INTO McuOptions VALUES (3, 350, 'TRIM', 0, 3);
INSERT INTO McuOptionValues VALUES (350, 351, 'Nominal', '01,00,01', 0), (350, 352, 'Fast', '01,01,01', 0);

COMMIT;
