#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/image/image_error.h"
#include "core/probe/probe_request.h"
#include "core/project/project.h"

namespace sw48230 {

// What a watch needs of a request's row beyond the read it sends.
struct ProbeRowFacts {
  std::string cob_id;         // as the CAN side writes it, "0x185"
  std::uint32_t poll_ms = 0;  // the row's Poll Time; 0 for a write row
  // The device swaps the two bytes of each register of the row when it puts
  // them on CAN (On_Can).
  bool swap = false;
  std::uint32_t cob = 0;  // the Cob-ID's number, which the grid shows in decimal
  std::string mnemonic;
  std::string key;  // of the row's view settings (Watch_Row_Keys)
};

// What a probe of the project sends: the requests the image build makes of
// the project's files, so that the probe tries exactly what the device will
// send. For device type 1 that is one request per enabled row with the row's
// own port; for every other device type one per row, all on the project's
// port.
struct ProbePlan {
  // The read requests first, then the write requests, each in table order.
  std::vector<ProbeRequest> requests;
  // Those of each request's row, in the order of `requests`.
  std::vector<ProbeRowFacts> rows;
  // The project's answer time-out as the image holds it.
  std::uint32_t timeout_ms = 0;
};

// A table screen passes the project with its table as it stands on the
// screen (With_Table), so that the rows are probed as they would be saved.
// Fails as the image build would: when the image cannot be built, there is
// nothing the device would send.
Result<ProbePlan> Make_Probe_Plan(const Project& project);

}  // namespace sw48230
