#pragma once
// Where the program's own data files lie, found from the program's place so
// that any installation prefix works: beside the program (a build tree),
// else in the data folder of its prefix (PREFIX/share/tandrel beside
// PREFIX/bin). The menu pictures and the manual are found so.
#include <string>
#include <vector>

namespace tandrel {

// The names `fileName` may have for the program in folder `programDir`,
// most likely first.
std::vector<std::string> DataFileCandidates(const std::string& programDir, const std::string& fileName);

// The first candidate that is a regular file, for the program named
// `program` (a full path); empty when there is none.
std::string FindDataFile(const std::string& program, const std::string& fileName);

}  // namespace tandrel
