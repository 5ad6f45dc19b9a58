// The record file on disk: created exclusively, appended and flushed line by line.
#include "app/Recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/RecordFile.h"
#include "files/OutputFile.h"
#include "files/Utf8Path.h"

namespace mirt {

TRecorder::~TRecorder() {
    if (File)
        std::fclose(File);
}

bool TRecorder::Create(const std::string& path, bool force, uint32_t worldFingerprint) {
    Path = path;
    if (!OutputFileFault(path).empty()) {
        // A FIFO would block the start and a device would swallow the record.
        LastError = path + ": not a regular file, cannot record into it";
        return false;
    }
    // "x" creates the file only if it does not exist, in one step, so nothing is overwritten
    // by a file that appears between a test and the open.
    File = OpenFile(path, force ? "wb" : "wbx");
    if (!File) {
        const int error = errno;
        LastError = path + (error == EEXIST ? ": the file exists (--force replaces it)"
                                            : ": cannot create the record: " +
                                                  std::string(std::strerror(error)));
        return false;
    }
    Put(RecordHeader(worldFingerprint));
    if (WriteFailed) {
        Discard();
        LastError = path + ": cannot write the record: " + std::strerror(WriteError);
        return false;
    }
    return true;
}

void TRecorder::Put(const std::string& line) {
    if (!File || WriteFailed)
        return;
    if (std::fwrite(line.data(), 1, line.size(), File) != line.size() || std::fflush(File) != 0) {
        WriteFailed = true;
        WriteError = errno;
    }
}

void TRecorder::EndAtLimit() {
    if (Ended)
        return;
    Put(RecordEndLine(MaxRecordTicks));
    Ended = true;
    std::fprintf(stderr,
                 "mirt: warning: %s: the record ends at tick %d, a day of play; the rest of the "
                 "game is not recorded\n",
                 Path.c_str(), static_cast<int>(MaxRecordTicks));
}

void TRecorder::Write(const TGameEvent& event) {
    if (event.Tick > MaxRecordTicks)
        EndAtLimit();
    if (!Ended)
        Put(RecordEventLine(event));
}

bool TRecorder::Finish(int32_t endTick) {
    if (endTick > MaxRecordTicks)
        EndAtLimit();
    if (!Ended)
        Put(RecordEndLine(endTick));
    if (File && std::fclose(File) != 0 && !WriteFailed) {
        WriteFailed = true;
        WriteError = errno;
    }
    File = nullptr;
    if (WriteFailed)
        LastError =
            Path + ": cannot write the record (it may be incomplete): " + std::strerror(WriteError);
    return !WriteFailed;
}

void TRecorder::Discard() {
    if (!File)
        return;
    std::fclose(File);
    File = nullptr;
    RemoveFile(Path);
}

} // namespace mirt
