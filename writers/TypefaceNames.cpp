// Face names the PCL writer turns back into typeface numbers: the first row
// whose name matches wins. Spellings are kept as written ("Windings",
// "Winding", "Claredon"); this table is not derived from the loader's.
#include "writers/TypefaceNames.h"

const TypefaceName TypefaceNameTable[] = {
    {"Arial", 16602},          {"Albertus", 4362},       {"CG Times", 4101},
    {"Times New Roman", 16901}, {"ITC Zap Dingbats", 4141}, {"Univers", 4148},
    {"Letter Gothic", 4102},   {"Antique Olive", 4168},  {"Clarendon Cond", 4140},
    {"Coronet", 4116},         {"Garamond", 4197},       {"Marigold", 4297},
    {"CG Omega", 4113},        {"Windings", 6826},       {"Symbol", 16686},
    {"Winding", 31402},        {"Verdana", 16602},       {"Courier", 4099},
    {"Claredon", 4140},        {"Garamond Antiqua", 4197}, {"Wingdings", 31402},
    {nullptr, 0},
};
