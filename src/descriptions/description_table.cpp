#include "descriptions/description_table.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "run.h"
#include "textio/text_rules.h"

namespace kaldra {

void LoadDescriptionTable(Run& run) {
  run.description_table.Clear();
  run.Open(run.description_list, run.settings.DescriptionListFile);
  if (run.HoldsNoLine(run.description_list)) {
    run.Close(run.description_list);
    run.console.MoveCursor(12, 3);
    run.console.WriteLine(
        "FICHEROS DE DESCRIPCIONES NO ENCONTRADO, SE USA DESCRIPCION POR DEFECTO");
    run.EndProgram();
  }
  std::string line;
  while (run.LinesLeft(run.description_list)) {
    run.ReadLine(run.description_list, line);
    // A full table keeps its first 2000 lines; the rest of the list is read and dropped.
    if (line.size() >= kShortestStoredLine) run.description_table.Add(line);
  }
  run.Close(run.description_list);
}

void DescriptionTable::Sort() {
  // The order is total (equal means the same bytes), so any correct sort gives the one
  // sorted table; moving a std::string swaps its handle, not its text.
  std::sort(entries_.begin(), entries_.end(),
            [](const std::string& a, const std::string& b) { return CompareBytes(a, b) < 0; });
}

void SortDescriptionTable(Run& run) {
  run.console.WriteLine("   ORDENANDO BASE DE DATOS");
  run.description_table.Sort();
}

}  // namespace kaldra
