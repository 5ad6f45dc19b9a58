// The record file on disk: created exclusively, appended and flushed line by line.
#include "app/Recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/RecordFile.h"
#include "files/RegularFile.h"
#include "files/Utf8Path.h"

namespace mirt {

// Appends a game's events to disk as they happen, flushing after each line. Create must come
// first, since without an open file lines are dropped silently; Write then adds events, and Finish
// or Discard closes the file. The first failed write sticks: later lines are skipped and Finish
// reports it.
TRecorder::~TRecorder() {
    if (File)
        std::fclose(File);
}

bool TRecorder::Create(const std::string& path, bool force, uint32_t worldFingerprint) {
    Path = path;
    // Created exclusively unless `force`, in the same step as the open, so nothing is
    // overwritten by a file that appears in between; a FIFO or a device is refused unwritten.
    std::string fault;
    File = CreateRegularFile(path, force, fault);
    if (!File) {
        if (fault == ExistingFileFault)
            LastError = path + ": the file exists (--force replaces it)";
        else if (fault.rfind("cannot", 0) == 0)
            LastError = path + ": the record " + fault;
        else
            LastError = path + ": " + fault + ", cannot record into it";
        return false;
    }
    Put(RecordHeader(worldFingerprint));
    if (WriteFailed) {
        // Discard leaves WriteError alone, so the message below still gives the write's own cause.
        Discard();
        LastError = path + ": cannot write the record: " + std::strerror(WriteError);
        return false;
    }
    return true;
}

void TRecorder::Put(const std::string& line) {
    if (!File || WriteFailed)
        return;
    // errno is saved at once because Finish builds its message much later, after other calls may
    // have changed it.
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
    // An event at exactly MaxRecordTicks is still written; one tick later the end line takes its
    // place.
    if (event.Tick > MaxRecordTicks)
        EndAtLimit();
    if (!Ended)
        Put(RecordEventLine(event));
}

bool TRecorder::Finish(int32_t endTick) {
    if (endTick > MaxRecordTicks)
        EndAtLimit();
    // After the limit the end line already stands, and ParseRecord refuses anything but empty
    // lines after it.
    if (!Ended)
        Put(RecordEndLine(endTick));
    if (File && std::fclose(File) != 0 && !WriteFailed) {
        WriteFailed = true;
        WriteError = errno;
    }
    // Cleared even when fclose fails, or the destructor would close the stream twice.
    File = nullptr;
    if (WriteFailed)
        LastError =
            Path + ": cannot write the record (it may be incomplete): " + std::strerror(WriteError);
    return !WriteFailed;
}

void TRecorder::Discard() {
    // Finish clears File, so a later Discard keeps the finished record.
    if (!File)
        return;
    std::fclose(File);
    File = nullptr;
    RemoveFile(Path);
}

} // namespace mirt
