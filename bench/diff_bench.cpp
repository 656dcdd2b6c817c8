// The review before an update and the project's history compare the images
// of two versions of the largest project the screens allow: 512 read and
// 512 write requests, ten of them edited. Goal: under 5 ms for building both
// images in memory, comparing them and writing the review.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "core/i18n/message_table.h"
#include "core/image/image_diff.h"
#include "core/image/image_sources.h"
#include "core/project/project.h"
#include "full_table.h"

namespace {

using namespace sw48230;

// A dip-switch project (bank2.bin) with both tables full, held in memory as
// if read from its folder.
Project full_project() {
  Project project;
  project.dir = "full";
  // In the order of pargen::Element_Names: the device type, the bit rate
  // and the identifiers, the address, mask and gateway, the gateway off, the
  // port, the time-out and the sockets.
  const char* const texts[pargen::Element_Count] = {"1", "7",   "0",   "192", "168", "0", "10",  "255",  "255", "255",
                                                    "0", "192", "168", "0",   "1",   "0", "502", "1000", "0"};
  for (std::size_t i = 0; i < pargen::Element_Count; ++i) project.settings.elements[i] = texts[i];
  for (const TableKind* kind : Table_Kinds()) project = With_Table(std::move(project), *kind, bench::full_table());
  return project;
}

// Eight requests with a field changed, one renumbered (a new Cob-ID, the
// rest as it was) and two that trade places.
Project edited_project() {
  Project project = full_project();
  RequestTable read = bench::full_table();
  for (const int row : {50, 100, 150, 200, 250}) read.cell(row, Col_Address) = std::to_string(row * 4 + 1);
  read.cell(300, Col_Poll_Time) = "2000";
  for (int col = Col_Enable; col < RequestTable::ColCount; ++col) std::swap(read.cell(400, col), read.cell(401, col));
  RequestTable write = bench::full_table();
  write.cell(10, Col_NPoint) = "2";
  write.cell(20, Col_Swap) = Tick_Yes;
  write.cell(500, Col_COB) = "1500";
  project = With_Table(std::move(project), Read_Requests(), read);
  return With_Table(std::move(project), Write_Requests(), write);
}

ImageView view_of(const Project& project, benchmark::State& state) {
  Result<ImageView> view = Project_Image_View(project, English_Messages());
  if (!view) {
    state.SkipWithError("the project gives no image");
    return {};
  }
  return std::move(*view);
}

bool full(const ImageView& view) {
  return view.tables[Read_Requests().index].size() == 512 && view.tables[Write_Requests().index].size() == 512;
}

// What the review and each line of the history cost: both images built,
// compared and put in words.
void DiffReview512(benchmark::State& state) {
  const Project before = full_project();
  const Project after = edited_project();
  if (!full(view_of(before, state)) || !full(view_of(after, state))) state.SkipWithError("the images are not full");
  for (auto _ : state) {
    const ImageView old_view = view_of(before, state);
    const ImageView new_view = view_of(after, state);
    const ImageDiff diff = Compare_Images(old_view, new_view);
    std::string text = Image_Diff_Text(diff, English_Messages());
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(DiffReview512)->Unit(benchmark::kMillisecond);

void Compare512(benchmark::State& state) {
  const ImageView old_view = view_of(full_project(), state);
  const ImageView new_view = view_of(edited_project(), state);
  const ImageDiff expected = Compare_Images(old_view, new_view);
  if (!full(old_view) || !full(new_view) || expected.requests.size() != 10) {
    state.SkipWithError("the edits are not the ones intended");
  }
  for (auto _ : state) {
    ImageDiff diff = Compare_Images(old_view, new_view);
    benchmark::DoNotOptimize(diff);
  }
}
BENCHMARK(Compare512)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
