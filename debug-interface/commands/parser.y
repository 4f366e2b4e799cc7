/* The grammar of the direct-command language. A command runs as soon as it is complete, so a stray token after it is
 * reported only afterwards, while a line that breaks off inside a command runs nothing. */

%require "3.8"
%language "c++"
%expect 0

%define api.namespace {kelmora::mendo}
%define api.parser.class {Parser}
%define api.token.constructor
%define api.token.prefix {mendoTOKEN_}
%define api.value.type variant

%param {void* scanner}
%parse-param {CommandActions& run}

%code requires {
#include "debug-interface/commands/command_actions.h"
}

%code provides {
namespace kelmora::mendo {
Parser::symbol_type NextToken(void* scanner);
}
}

%code {
#include "debug-interface/errors/mendo_error.h"

#define yylex NextToken

// A command that fails has recorded its own error; the rest of its line is dropped.
#define TRY(command) if (!(command)) YYABORT
}

%token ENDL
%token SPYOPEN SPYCLOSE ERRORLOG MACHINE VERSION MONITORVERSION FILLMEM LOADMEM HELP DISCREPANCY GDB_INFO
%token EXTENDED_FEATURES DIRECTBREAK ICDBREAK MCUOPTION ENABLE DISABLE
%token TRACE STATUS DISPLAY MODE GET SET CLEAR ON OFF TRACE_RECORD_MODE TRACE_FILL_MODE
%token MINUS_FROM MINUS_SAVE MINUS_INFO MINUS_GET MINUS_SET MINUS_LIST MINUS_SHOW MINUS_BEGIN MINUS_END MINUS_ENDACK
%token <Number> DECINT HEXINT
%token <std::string> SIMPLE_STR STRING HELP_CMD ICD_REGISTER

/* No command takes these; they are tokens so that they are refused, not skipped. */
%token FLOAT DECMODE HEXMODE OPERATOR COMMA SEMICOLON COLON
%token OPEN_BRACKET CLOSE_BRACKET OPEN_PAR CLOSE_PAR OPEN_BRACE CLOSE_BRACE

%type <Number> AbsoluteAddress BlockLength AnyValue NoValueOrAnyValue
%type <std::string> stringParameter TraceDisplayFileName

%%

Input
    : ENDL      { YYACCEPT; }
    | Command   { YYACCEPT; }
    ;

Command
    : CommandTrace ENDL
    | CommandMachine ENDL
    | CommandMem ENDL
    | CommandHelp ENDL
    | CommandSpy ENDL
    | CommandGdbInfo ENDL
    | CommandBreak ENDL
    | CommandMcuOption ENDL
    | CommandDiscrepancy ENDL
    ;

CommandMachine
    : MACHINE           { run.Answer("No info"); }
    | MACHINE VERSION   { TRY(run.MachineVersion()); }
    | MONITORVERSION    { run.Answer("Error while getting monitor version"); }
    ;

/* A single-wire chip has no trace hardware: these are accepted and do nothing. */
CommandTrace
    : TRACE GET STATUS
    | TRACE DISPLAY NoValueOrAnyValue TraceDisplayFromValue TraceDisplayFileName    { run.TraceDisplay($5); }
    | TRACE SET ON                                                                  { run.EmptyAnswer(); }
    | TRACE SET OFF                                                                 { run.EmptyAnswer(); }
    | TRACE CLEAR                                                                   { run.EmptyAnswer(); }
    | TRACE SET MODE TRACE_RECORD_MODE TRACE_FILL_MODE                              { run.EmptyAnswer(); }
    ;

TraceDisplayFileName
    : %empty                        {}
    | MINUS_SAVE stringParameter    { $$ = $2; }
    ;

TraceDisplayFromValue
    : %empty
    | MINUS_FROM AnyValue
    ;

/* Only the cell number of icdbreak is ever used, and it defaults to 0. */
NoValueOrAnyValue
    : %empty {}
    | AnyValue
    ;

AnyValue: DECINT | HEXINT;

CommandMem
    : FILLMEM AbsoluteAddress BlockLength stringParameter   { TRY(run.FillMemory($2, $3, $4)); }
    | FILLMEM AbsoluteAddress BlockLength AnyValue          { TRY(run.FillMemory($2, $3, $4.digits)); }
    | LOADMEM AbsoluteAddress BlockLength stringParameter   { TRY(run.LoadMemory($2, $3, $4)); }
    ;

AbsoluteAddress: DECINT | HEXINT;

BlockLength: DECINT | HEXINT;

CommandHelp: HELP HELP_CMD { run.Help($2); };

CommandDiscrepancy: DISCREPANCY { TRY(run.Discrepancy()); };

CommandGdbInfo
    : GDB_INFO          { run.GdbInfo(); }
    | EXTENDED_FEATURES { run.ExtendedFeatures(); }
    ;

CommandSpy
    : SPYOPEN stringParameter                   { run.SpyOpen($2, std::nullopt); }
    | SPYOPEN stringParameter stringParameter   { run.SpyOpen($2, $3); }
    | SPYCLOSE stringParameter                  { run.SpyClose($2); }
    | SPYCLOSE                                  { run.SpyClose(std::nullopt); }
    | ERRORLOG                                  { run.DumpErrorLog(); }
    ;

stringParameter: SIMPLE_STR | STRING;

CommandBreak
    : DIRECTBREAK ENABLE                                            { run.EnableDirectBreaks(true); }
    | DIRECTBREAK DISABLE                                           { run.EnableDirectBreaks(false); }
    | ICDBREAK MINUS_INFO                                           { TRY(run.CellInfo()); }
    | ICDBREAK MINUS_GET ICD_REGISTER NoValueOrAnyValue             { TRY(run.GetCellRegister($3, $4)); }
    | ICDBREAK MINUS_SET ICD_REGISTER AnyValue NoValueOrAnyValue    { TRY(run.SetCellRegister($3, $4, $5)); }
    ;

CommandMcuOption
    : MCUOPTION MINUS_LIST                                  { TRY(run.ListOptions()); }
    | MCUOPTION MINUS_SET stringParameter stringParameter   { TRY(run.SetOption($3, $4)); }
    | MCUOPTION MINUS_SHOW                                  { TRY(run.ShowOptions()); }
    | MCUOPTION MINUS_BEGIN                                 { TRY(run.BeginOptions()); }
    | MCUOPTION MINUS_END                                   { TRY(run.EndOptions(false)); }
    | MCUOPTION MINUS_ENDACK                                { TRY(run.EndOptions(true)); }
    | MCUOPTION MINUS_INFO                                  { run.Answer("Not Available"); }
    ;

%%

void kelmora::mendo::Parser::error(const std::string&) {
    Fail(Error::Parser);
}
