#include "debug-interface/commands/help.h"

namespace kelmora::mendo {
namespace {

struct Topic {
    std::string_view keyword;
    std::string_view text;
};

constexpr Topic kTopics[] = {
    {"help", "Type help <topic> to have help on topic"},
    {"fillmem",
     "Fill the memory with pattern (write command)\n"
     "Syntax:\n"
     "\tfillmem <address> <count> <pattern>"},
    {"loadmem",
     "Fill the memory with pattern (load command)\n"
     "Syntax:\n"
     "\tloadmem <address> <count> <pattern>"},
    {"machine version", "Give the version of all the hardware and software component"},
    {"monitorversion", "Give the version of the monitor"},
    {"gdb_info", "Provides information to GDB after a direct command"},
    {"extended_features", ""},
    {"discrepancy", "Display the list of known limitations of the current configuration"},
    {"spyopen",
     "Open a spy log file.\n"
     "Syntax:\n"
     "\tspyopen <filename> <layers>\n"
     "\t<filename>  is the log file name. Data are appended if file already exist\n"
     "\t<layers> specify which software component spy must be opened \n"
     "\t<layers> values can be:\n"
     "\t-a for all layers\n"
     "\t-g for mendo layer\n"
     "\t-f for communication frame information layer"},
    {"spyclose",
     "Close a spy log file.\n"
     "Syntax:\n"
     "\tspyclose -<layers>\n"
     "\t <layers> specify which software component spy must be closed \n"
     "\t<layers> values can be:\n"
     "\t-a for all layers\n"
     "\t-g for mendo layer\n"
     "\t-f for communication frame information layer"},
    {"errorlog", "Flushes internal log trace buffer in a file called \"error.log\""},
    {"directbreak",
     "Enable or disable breakpoints that were set through icdbreak command\n"
     "Syntax:\n"
     "\tdirectbreak [enable | disable]"},
    {"icdbreak",
     "Manage ICD breakpoints\n"
     "Syntax:\n"
     "\ticdbreak [ -info | -get <register name> <cell ID>\n"
     "\t                 | -set <register name> <value> <cell ID>]\n"
     "\t<register name>: [ CR | BK1 | BK2 ]\n"
     "\t<cell ID>: ID of Debug Module cell in case of multiple cells"},
    {"trace display",
     "Display disassembled trace.\n"
     "Syntax:\n"
     "\ttrace display [<number of records> [-from <start rank>]] [-save <text file>]\n"
     "\ttrace display ---> display all records.\n"
     "\ttrace display nnn  ---> display last nnn records.\n"
     "\ttrace display nnn -from sss ---> display nnn records starting from record number sss.\n"
     "\t-save : disassembled trace is saved into an ASCII file."},
    {"trace get status", "Display the trace status."},
    {"trace set",
     "Activate the trace.Syntax:\n"
     "\ttrace set [on | off]"},
    {"trace set mode",
     "Configure the trace controller.Syntax:\n"
     "\ttrace set mode <record mode> <fill mode>\n"
     "\t<record mode>: PC | PCDATA | CALLIT\n"
     "\t<fill mode>  : linear | circular"},
    {"trace clear", "Clear the trace contents."},
    {"mcuoption",
     "Manage MCU option bytes\n"
     "Syntax:\n"
     "\tmcuoption <-list>\n"
     "\t\tget the list of all features\n"
     "\tmcuoption <-show>\n"
     "\t\tget the current value for each feature\n"
     "\tmcuoption <-begin>\n"
     "\t\tgroup a serie of <-set> (see <-end>)\n"
     "\tmcuoption <-set> <feature> <value>\n"
     "\t\tset a new value for a given feature. If preceded by <-begin>, the chip will be configured only when <-end> "
     "is called\n"
     "\tmcuoption <-end>\n"
     "\t\tgroup a serie of <-set> (see <-begin>)\n"},
};

}  // namespace

std::string mendoDirectHelp(std::string_view topic) {
    std::string keywords;
    for (const Topic& entry : kTopics) {
        if (entry.keyword == topic) return std::string(entry.text);
        keywords.append(entry.keyword) += '\n';
    }
    return topic.empty() ? keywords : "Unknown command";
}

}  // namespace kelmora::mendo
