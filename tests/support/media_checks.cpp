/*
 * Builds test videos whose frames carry their own number and whose sound beeps once a second, and
 * reads those marks back from produced files through the ffmpeg and ffprobe command-line tools.
 * makeNumberedVideo draws a row of twelve squares, one per bit of the frame index, which
 * frameNumbers later averages down to one grey value per bit; soundOnsets finds the beeps again
 * from the silent gaps before them. Every tool runs through runTool, which waits for it to finish
 * and returns its exit code together with both output streams.
 */
#include "tests/support/media_checks.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>

#include <QProcess>
#include <QStringList>

namespace vantelo::testing {
namespace {

// Frame numbers wrap after 4096 frames, since only twelve bits are drawn.
constexpr int kBits = 12;
constexpr int kSampleRate = 48000;

// The square for a given bit sits at x = 4 + 26 times the bit, is 22 pixels wide, and shows on
// frame n when that bit of n is set; frame 5 lights the squares at x 4 and 56.
std::string bitSquares()
{
    std::string filters;
    for (int bit = 0; bit < kBits; ++bit)
        filters += ",drawbox=x=" + std::to_string(4 + 26 * bit)
            + ":y=4:w=22:h=22:color=white:t=fill:enable='eq(mod(floor(n/" + std::to_string(1 << bit) + "),2),1)'";
    return filters;
}

} // namespace

ToolRun runTool(const std::string& program, const std::vector<std::string>& args)
{
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QString::fromStdString(arg);
    QProcess process;
    process.start(QString::fromStdString(program), arguments);
    // Waits at most five minutes; a crashed tool reports exit code -1 rather than whatever
    // exitCode holds.
    process.waitForFinished(300000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

void makeNumberedVideo(
    const std::string& path, const std::string& rate, int seconds, const std::vector<std::string>& codecArgs)
{
    const std::string length = std::to_string(seconds);
    // The black band over the top 30 rows lies behind the squares, so unlit bits read dark; the
    // sound is a 1000 Hz tone that plays for the first 0.04 s of every second.
    std::vector<std::string> args{"-v", "error", "-f", "lavfi", "-i",
        "testsrc2=size=320x240:rate=" + rate + ":duration=" + length + ",drawbox=x=0:y=0:w=iw:h=30:color=black:t=fill"
            + bitSquares(),
        "-f", "lavfi", "-i",
        "aevalsrc='0.8*sin(2*PI*1000*t)*lt(mod(t,1),0.04)':s=" + std::to_string(kSampleRate) + ":d=" + length};
    for (const char* codec : {"-pix_fmt", "yuv420p", "-c:a", "aac"})
        args.emplace_back(codec);
    // Later options win: the caller's choices come last.
    args.insert(args.end(), codecArgs.begin(), codecArgs.end());
    args.emplace_back("-y");
    args.push_back(path);
    const ToolRun made = runTool("ffmpeg", args);
    if (made.exitCode != 0)
        throw std::runtime_error("cannot make " + path + ": " + made.err);
}

std::vector<int> frameNumbers(const std::string& path)
{
    // Each square and the gap after it average to one grey pixel: white squares read well above half.
    const ToolRun frames = runTool("ffmpeg",
        {"-v", "error", "-i", path, "-vf",
            "crop=" + std::to_string(26 * kBits) + ":22:4:4,scale=" + std::to_string(kBits) + ":1:flags=area", "-f",
            "rawvideo", "-pix_fmt", "gray", "-"});
    std::vector<int> numbers;
    // Each frame yields twelve grey bytes, one per bit, and a trailing partial frame is ignored. A
    // lit square fills 22 of its 26 columns, which averages to about 216 of 255, well above the
    // threshold of 110.
    for (std::size_t at = 0; at + kBits <= frames.out.size(); at += kBits) {
        int number = 0;
        for (int bit = 0; bit < kBits; ++bit)
            if (static_cast<unsigned char>(frames.out[at + static_cast<std::size_t>(bit)]) > 110)
                number |= 1 << bit;
        numbers.push_back(number);
    }
    return numbers;
}

// Reads pts, dts and an optional duration for each packet of the selected stream; a duration that
// is N/A or absent leaves the field at its default.
std::vector<PacketTimes> packetTimes(const std::string& path, const std::string& stream)
{
    const ToolRun probe = runTool("ffprobe",
        {"-v", "error", "-select_streams", stream, "-show_entries", "packet=pts,dts,duration", "-of", "csv=p=0", path});
    std::vector<PacketTimes> packets;
    std::istringstream lines(probe.out);
    for (std::string line; std::getline(lines, line);) {
        // A packet's side data (the sound's skipped priming) comes as a line of its own.
        if (line.empty())
            continue;
        PacketTimes packet;
        std::istringstream fields(line);
        std::string field;
        std::getline(fields, field, ',');
        packet.pts = std::stoll(field);
        std::getline(fields, field, ',');
        packet.dts = std::stoll(field);
        if (std::getline(fields, field, ',') && field != "N/A")
            packet.duration = std::stoll(field);
        packets.push_back(packet);
    }
    return packets;
}

// Empty output means the file decoded without any error being logged.
std::string decodeErrors(const std::string& path)
{
    return runTool("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"}).err;
}

std::string videoStreamEntry(const std::string& path, const std::string& entry)
{
    std::string value = runTool("ffprobe",
        {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=" + entry, "-of", "csv=p=0", path})
                            .out;
    // Trailing line ends are trimmed; an answer made only of line ends becomes empty, because npos
    // plus one is zero.
    value.erase(value.find_last_not_of("\r\n") + 1);
    return value;
}

std::vector<double> soundOnsets(const std::string& path)
{
    const ToolRun sound = runTool("ffmpeg",
        {"-v", "error", "-i", path, "-vn", "-ac", "1", "-ar", std::to_string(kSampleRate), "-f", "s16le", "-"});
    std::vector<double> onsets;
    // A beep already sounding at the start has no onset in the file.
    int quiet = 0;
    for (std::size_t at = 0; at + 1 < sound.out.size(); at += 2) {
        std::int16_t sample = 0;
        std::memcpy(&sample, sound.out.data() + at, sizeof sample);
        if (std::abs(sample) < 3000) {
            ++quiet;
            continue;
        }
        // An onset needs more than 2400 quiet samples before it, which is 50 ms at 48 kHz, so the
        // tone's own zero crossings never count. A loud sample at byte 96000 is sample 48000,
        // giving an onset at 1.0 s.
        if (quiet > kSampleRate / 20)
            onsets.push_back(static_cast<double>(at / 2) / kSampleRate);
        quiet = 0;
    }
    return onsets;
}

double lowestPsnr(const std::string& clip, const std::string& source, int firstFrame)
{
    // Compares the clip with the source from firstFrame onwards, with both restarted at time zero,
    // and stops at the end of the shorter one.
    const ToolRun compared = runTool("ffmpeg",
        {"-v", "error", "-i", clip, "-i", source, "-filter_complex",
            "[1:v]trim=start_frame=" + std::to_string(firstFrame)
                + ",setpts=PTS-STARTPTS[s];[0:v]setpts=PTS-STARTPTS[c];[c][s]psnr=stats_file=-:shortest=1",
            "-f", "null", "-"});
    double lowest = std::numeric_limits<double>::infinity();
    std::istringstream lines(compared.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("psnr_avg:");
        if (at == std::string::npos)
            continue;
        // Nine is the length of "psnr_avg:". Identical frames report inf and are skipped, so a
        // perfect match, or having no comparable frame at all, returns infinity.
        const std::string value = line.substr(at + 9, line.find(' ', at) - at - 9);
        if (value != "inf")
            lowest = std::min(lowest, std::stod(value));
    }
    return lowest;
}

} // namespace vantelo::testing
