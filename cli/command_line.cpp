/*
 * Turns the arguments after the program name into a CommandLine: a merge request, help, version or
 * a usage error. parseCommandLine builds a Parser that walks the arguments once, with one cursor
 * that option values also advance. Sources, the target, the --files-from lists and the flags go
 * into result_.request as they come. The first failure stops the walk and its message is the one
 * kept. The help and version texts are fixed strings that do not depend on parsing.
 */
#include "command_line.h"

namespace velmor::cli {

namespace {

class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    CommandLine parse()
    {
        bool optionsEnded = false;
        // The walk goes on only while the result is still a merge, so --help, --version or an
        // error ends it and later arguments are never looked at.
        for (next_ = 0; next_ < args_.size() && result_.kind == CommandLine::Merge;) {
            const std::string& arg = args_[next_++];
            // A lone "-" (standard input) and an empty argument count as sources. Everything after
            // "--" is a source too, even if it begins with a dash.
            if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-')
                result_.request.sources.push_back(arg);
            else if (arg == "--")
                optionsEnded = true;
            else if (arg.compare(0, 2, "--") == 0)
                longOption(arg);
            else
                shortOptions(arg);
        }
        // A --files-from list counts as a source here, so "--files-from=LIST" with nothing else is
        // accepted.
        if (result_.kind == CommandLine::Merge && result_.request.sources.empty() &&
            result_.request.sourceLists.empty())
            fail("no source given");
        return result_;
    }

private:
    void longOption(const std::string& arg)
    {
        // For "--output=a=b", name is "--output" and the value is "a=b". Without '=', the value is
        // the next argument.
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const auto value = [&] { return equals == std::string::npos ? valueAfter(name) : arg.substr(equals + 1); };
        // Only --output and --files-from look at name. The flags compare the whole argument, so
        // "--quiet=1" fails as an unknown option.
        if (name == "--output")
            setTarget(value());
        else if (name == "--files-from")
            addSourceList(value());
        else if (arg == "--quiet")
            result_.request.quiet = true;
        else if (arg == "--null")
            result_.request.nulSeparated = true;
        else if (arg == "--help")
            result_.kind = CommandLine::Help;
        else if (arg == "--version")
            result_.kind = CommandLine::Version;
        else
            fail("unknown option '" + arg + "'");
    }

    // "-q", "-o FILE", "-oFILE" and clusters such as "-qo FILE".
    void shortOptions(const std::string& arg)
    {
        for (std::size_t i = 1; i < arg.size(); ++i) {
            if (arg[i] == 'q') {
                result_.request.quiet = true;
            } else if (arg[i] == 'o') {
                // 'o' takes the rest of the cluster as the file, or the next argument if nothing
                // follows it. Either way the argument is used up, so "-oq" names the file "q" and
                // does not set quiet.
                setTarget(i + 1 < arg.size() ? std::optional(arg.substr(i + 1)) : valueAfter("-o"));
                return;
            } else {
                // Letters before the bad one have already taken effect, but the failure ends the
                // parse anyway.
                fail("unknown option '-" + arg.substr(i, 1) + "'");
                return;
            }
        }
    }

    // Takes the next argument whatever it looks like, so "-o --quiet" names the file "--quiet".
    std::optional<std::string> valueAfter(const std::string& option)
    {
        if (next_ < args_.size())
            return args_[next_++];
        fail("option '" + option + "' needs a file name");
        return std::nullopt;
    }

    void addSourceList(std::optional<std::string> file)
    {
        // The list is stored with the number of sources seen so far, which marks where its names
        // belong among them. A missing value has already failed and adds nothing.
        if (file)
            result_.request.sourceLists.push_back({std::move(*file), result_.request.sources.size()});
    }

    // "-" is standard output, as it is standard input among the sources.
    void setTarget(std::optional<std::string> target)
    {
        // A missing value has already been reported by valueAfter.
        if (!target)
            return;
        // targetGiven_, not the target field, catches a repeat, because "-o -" leaves the target
        // empty. "-o - -o x" still fails.
        if (targetGiven_)
            fail("more than one target (-o) given");
        targetGiven_ = true;
        // "-" leaves the target unset, which stands for standard output.
        if (*target != "-")
            result_.request.target = std::move(target);
    }

    void fail(std::string error)
    {
        // Keeps the first message, so a later failure cannot hide the cause the user hit first.
        if (result_.kind != CommandLine::UsageError)
            result_.error = std::move(error);
        result_.kind = CommandLine::UsageError;
    }

    // Only a reference is stored: the Parser must not outlive the vector it was given, as holds
    // for the temporary in parseCommandLine.
    const std::vector<std::string>& args_;
    // Shared by parse and valueAfter, so a value an option takes is skipped as a source.
    std::size_t next_ = 0;
    bool targetGiven_ = false;
    CommandLine result_;
};

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    return Parser(args).parse();
}

std::string versionText()
{
    // VELMOR_VERSION must be a string literal, since it is joined to the literals around it at
    // compile time.
    return "velmor-merge " VELMOR_VERSION "\n";
}

std::string helpText()
{
    // The raw string holds the newline before its closing delimiter, so the text ends with a line
    // end.
    return R"(Usage: velmor-merge [-o FILE] [-q] [--files-from=LIST [--null]] SOURCE...
Join PGN game collections, or any text files, into one text, exactly as the
Velmor Merger window does: every line of every SOURCE, in the order given,
ends with CR LF, and an empty line follows each source. Nothing else of a
source is changed.

  -o, --output=FILE  write the merged text to FILE, replacing it only once
                       every source has been merged and the text is on the
                       disk: after any failure, a kill or a power cut FILE
                       is as it was before. FILE's folder must take a new
                       file: FILE is never written over in place. A FILE
                       of - is standard output.
                     A FILE ending in .gz, .bz2, .xz or .zst is written
                       in that format (zstd with one worker per core)
      --files-from=LIST  read further source names from LIST, one a line,
                       in place of the option; - is standard input
      --null         the names in LIST end with a NUL byte, not a line end
                       (as find -print0 writes them)
  -q, --quiet        show no progress line
      --help         display this help and exit
      --version      output version information and exit

A SOURCE of - is standard input, read as it comes (a pipe, for example);
a FIFO or pipe named as a path (<(zstdcat a.zst), /dev/stdin, /dev/fd/3) is
read the same way. Any other SOURCE must be a regular file: a device is
refused.

A SOURCE compressed with gzip, bzip2, xz or zstd (also in many frames) is
decompressed, and a zip, 7z or tar archive gives each member whose name
ends in .pgn (any case, or .pgn.gz, .pgn.zst ...) as a source of its own,
in the archive's order, decompressed too when it is compressed. The first
bytes tell the format, never the name, also on standard input (but a 7z
archive, whose list of members is at its end, must be a file). A source
that is truncated or corrupt, or an archive without a .pgn member, fails
like any source that cannot be read, with the decoder's reason after the
message.

A NUL byte followed only by NUL bytes up to the end is padding and ends
the source's text; any other byte after a NUL byte makes the source fail
as not 8-bit text (UTF-16, or a binary file given by mistake).

Without -o the merged text goes to standard output as it is made. When a
source fails, what was written before that source stays written; only the
failing source's own bytes are cut off again, and only where standard
output is a regular file.

While the merge runs, a line on standard error tells the share of all source
bytes done, the speed and the time spent and left, when standard error is a
terminal and the merged text does not go to that terminal, unless -q is
given.

A source that another program writes while it is read fails as one that
cannot be opened. Messages tell the system's reason after a colon; a file
name that holds control characters is quoted as the shell would take it.

Exit status:
  0  every source was merged and the merged text written
  1  a source cannot be opened or read or is not 8-bit text, or the merged
     text cannot be written; the message on standard error says which
  2  the command line is wrong: an unknown option, no source
  128 + N  signal N ended it: SIGINT, SIGTERM and SIGHUP end it at once,
     with FILE as it was (one ignored at the start stays ignored), and a
     reader of standard output that goes away ends it by SIGPIPE

Examples:
  velmor-merge -o all.pgn 2024-*.pgn
        merge every 2024 file, in the shell's order, into all.pgn
  velmor-merge -o all.pgn.zst old.pgn twic1500g.zip db-2024-01.pgn.zst
        merge a plain file, a zip and a zstd file into a zstd file
  find games -name '*.pgn' -print0 | velmor-merge --null --files-from=- -o all.pgn
        merge any number of files, whatever their names hold
)";
}

}  // namespace velmor::cli
