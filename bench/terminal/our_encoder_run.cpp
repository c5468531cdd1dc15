/*
 * Replays a recording through EncodeFrame into a pseudo-terminal, timing the encoding and the
 * write separately for each frame. One screen state and one byte buffer serve the whole run.
 */
#include <string>

#include "encoder_runs.h"
#include "platform/terminal/frame_encoder.h"
#include "pty_sink.h"

EncoderRun RunOurEncoder(const Recording& recording, ColorMode mode)
{
    PtySink sink;
    OpenPtySink(sink, recording.width, recording.height);
    TerminalScreen screen;
    ResetTerminalScreen(screen, recording.width, recording.height);
    const ColorParamTable colors = BuildColorParams(mode);
    std::string bytes;
    EncoderRun run;
    for (const std::vector<Cell>& frame : recording.frames) {
        const double start = ThreadCpuSeconds();
        EncodeFrame(screen, colors, frame.data(), recording.width, recording.height, bytes);
        const double encoded = ThreadCpuSeconds();
        WriteAll(sink.slave, bytes.data(), bytes.size());
        const double written = ThreadCpuSeconds();
        run.step_seconds[0].push_back(encoded - start);
        run.step_seconds[1].push_back(written - encoded);
        // Sent after the last clock reading, so the mark's own write is not charged to the frame.
        EndFrame(sink);
    }
    run.bytes = ClosePtySink(sink, recording.frames.size());
    return run;
}
