// A render worker: reads requests from its server's socket, answers each with a picture or an error.

#include <server/worker.hpp>

#include <charconv>  // std::from_chars
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <server/details/wire.hpp>
#include <server/details/worker_protocol.hpp>
#include <server/render_job.hpp>

namespace plotwick::server {
namespace {

using details::WireStatus;

bool ParseSize(std::string_view text, std::size_t& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

int RunWorker(int fd, const DataAccess& data) {
    // Fonts and caches loaded before the first request, so that it is as quick as the others.
    RenderDocument(details::kWarmUpDocument, RenderParameters{}, DataAccess{});
    const std::string_view ready[] = {details::kReady};
    if (details::WriteFrame(fd, ready) != WireStatus::Ok) return 1;

    std::vector<std::string> fields;
    details::FrameReader reader(fd);
    for (;;) {
        const WireStatus status = reader.Read(fields, details::kMaxRequestBytes);
        if (status == WireStatus::Closed) return 0;  // the server is done with this worker
        if (status != WireStatus::Ok) return 1;
        RenderAnswer answer;
        RenderParameters parameters;
        std::string document;
        if (!details::DecodeRequest(fields, document, parameters)) {
            answer = ErrorAnswer(500, "the render worker received a malformed request");
        } else {
            answer = RenderDocument(document, parameters, data);
            if (answer.body.size() > details::kMaxAnswerBytes)
                answer = ErrorAnswer(422, "the picture is larger than " + std::to_string(details::kMaxAnswerBytes >> 20) +
                                              " MiB");
        }
        const std::string status_text = std::to_string(answer.status);
        const std::string_view reply[] = {status_text, answer.content_type, answer.body, answer.retire ? "1" : "0"};
        if (details::WriteFrame(fd, reply) != WireStatus::Ok) return 1;
        if (answer.retire) return 0;
    }
}

}  // namespace

std::optional<int> RunWorkerIfAsked(int argc, char** argv) {
    if (argc < 2 || std::string_view(argv[1]) != kWorkerArgument) return std::nullopt;
    // argv: the argument, the socket's descriptor, the memory limit in bytes (0: none), the
    // parent's process id, and the data folder when documents may read one.
    std::size_t fd = 0, memory = 0, parent = 0;
    if (argc < 5 || !ParseSize(argv[2], fd) || !ParseSize(argv[3], memory) || !ParseSize(argv[4], parent)) return 2;
    // A worker ends with its server, and leaves stopping to the server: an interrupt from the
    // terminal must not cut short the renders that a graceful stop finishes.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (static_cast<std::size_t>(::getppid()) != parent) return 0;
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // The address and thread sanitizers reserve terabytes of address space for their shadow: no
    // limit there.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    if (memory > 0) {
        const rlimit limit{memory, memory};
        ::setrlimit(RLIMIT_AS, &limit);
    }
#endif
    DataAccess data;
    try {
        if (argc >= 6) data.source = document::DataSource::Folder(argv[5]);
    } catch (const document::DataSourceError&) {
        return 2;  // the server checked the folder; it went away since
    }
    return RunWorker(static_cast<int>(fd), data);
}

}  // namespace plotwick::server
