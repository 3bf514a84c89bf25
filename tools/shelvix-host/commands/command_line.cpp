/*
 * Turns argv into one filled options struct, handed back as a Command. The add functions declare
 * one subcommand each on a CLI11 app and bind its options by reference to structs that live in
 * parseCommandLine, so the parse writes straight into them. Ranges are checked during the parse
 * through within(), while settings, automation and frequencies stay text for the commands to read.
 * Afterwards the subcommand that was parsed decides which struct is copied out. Bad usage leaves
 * as a UsageError that points at a --help; help and version text is printed here and gives no
 * Command.
 */
#include "tools/shelvix-host/commands/command_line.h"

#include <cmath>
#include <functional>

#include <CLI/CLI.hpp>

#include "tools/shelvix-host/values/number_text.h"
#include "tools/shelvix-host/values/text_list.h"
#include "tools/shelvix-host/tool_error.h"

#ifndef SHELVIX_HOST_VERSION
#define SHELVIX_HOST_VERSION "unknown"
#endif

namespace shelvix_host {
namespace {

// CLI11 fills positionals in the order they are declared, so callers add the bundle before their
// own positionals, such as render's IN and OUT.
void addBundle(CLI::App* command, std::string& bundle)
{
    command
        ->add_option("BUNDLE", bundle,
                     "The plug-in: a VST 3 bundle (shelvix.vst3), a CLAP module (shelvix.clap) or an LV2 bundle "
                     "(shelvix.lv2), e.g. build/release/shelvix.vst3")
        ->required();
}

// The plug-in of a bundle that holds several.
void addPlugin(CLI::App* command, std::string& plugin)
{
    command
        ->add_option("--plugin", plugin,
                     "The plug-in to load from a CLAP module or an LV2 bundle that holds several: its CLAP id or LV2 "
                     "URI (default: the mono one)")
        ->type_name("ID");
}

void addSettings(CLI::App* command, std::vector<std::string>& settings, const std::string& help)
{
    // One value per --set, so that positionals after it stay positionals.
    command->add_option("--set", settings, help)->type_name("NAME=VALUE")->allow_extra_args(false);
}

// A number from `low` to `high` (a whole one when asked), with a message
// that writes the range as people do: "from 1000 to 1536000 Hz".
CLI::Validator within(double low, double high, const std::string& unit = "", bool whole = false)
{
    // Serves both as the end of the error message and as the validator's description in the help;
    // without a unit no space is left at the end.
    const std::string range =
        "from " + formatNumber(low) + " to " + formatNumber(high) + (unit.empty() ? "" : " " + unit);
    // Captured by copy: the option keeps this validator and runs it during the parse, long after
    // within() has returned.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::optional<double> value = parseNumber(text);
            // Both ends are allowed. The whole-number test works on the double, before CLI11
            // converts the text to the option's own type: 512.5 for --block lies in range, but its
            // floor is 512, so it is refused.
            if (value && *value >= low && *value <= high && (!whole || *value == std::floor(*value)))
                return "";
            return "'" + text + "' is not " + (whole ? "a whole number " : "a number ") + range;
        },
        range);
}

// What LoadedBundle opens, as --version names it.
const char* const kLoadedFormats = "VST 3, CLAP, LV2";

const char* const kSetHelp =
    "Parameter value by name and plain value, with or without its unit (repeatable), e.g. --set Cutoff=500, "
    "--set Cutoff=2.5kHz, --set Gain=6dB";

CLI::App* addDemo(CLI::App& app, DemoOptions& o)
{
    CLI::App* command = app.add_subcommand(
        "demo", "The main job in one go: generate a test signal, render it through the plug-in, draw the response");
    addBundle(command, o.bundle);
    addPlugin(command, o.plugin);
    // The default shown in the help is read from the struct at this moment, so the initialisers in
    // command_line.h are the one place to change it.
    command->add_option("--out", o.folder, "Folder for the files, made in the current folder if needed")
        ->capture_default_str();
    // Only collected here: demoSettings() later leaves out its own Cutoff=500 or Gain=6 when one
    // of these names the same parameter, in whatever case.
    addSettings(command, o.settings,
                "Parameter value in place of the demo's (Cutoff 500 Hz, Gain 6 dB); the other keeps the demo's");
    return command;
}

CLI::App* addInfo(CLI::App& app, InfoOptions& o)
{
    CLI::App* command = app.add_subcommand("info", "Describe the module: factory, classes, buses, parameters");
    addBundle(command, o.bundle);
    addPlugin(command, o.plugin);
    command->add_flag("--json", o.json, "As JSON");
    return command;
}

CLI::App* addRender(CLI::App& app, RenderOptions& o)
{
    CLI::App* command = app.add_subcommand(
        "render", "Filter an audio file through the plug-in: one instance per channel of a mono plug-in, as a "
                  "DAW runs a mono effect on a multichannel track, or one instance of a multichannel plug-in for all");
    addBundle(command, o.bundle);
    addPlugin(command, o.plugin);
    command
        ->add_option("IN", o.input,
                     "Audio file to read (anything libsndfile reads), read once front to back: a FIFO or - for "
                     "standard input does too")
        ->required();
    command
        ->add_option("OUT", o.output,
                     "Audio file to write, never IN itself; its extension picks the container (.wav, .rf64, .w64, "
                     ".flac, .aiff or .aif, .caf, .ogg, .au, .mp3 or another libsndfile writes), keeping the input's "
                     "sample format where it can; no extension: the input's format. A WAV past 4 GiB becomes RF64. "
                     "- is standard output (WAV unless --format says otherwise); a device or FIFO is written into, "
                     "a symlink's target replaced")
        ->required();
    addSettings(command, o.settings, kSetHelp);
    // No delimiter is set, so the commas stay inside one string: Cutoff=0s:500,2s:2000 arrives as
    // a single entry, unlike the list of --at, which is split.
    command
        ->add_option("--automate", o.automations,
                     "Automation points of a parameter (repeatable): NAME=TIME:VALUE,... with TIME as 2s, 1500ms or "
                     "a sample index; straight lines between points, a jump where two share a time; repeated for one "
                     "parameter, the lists merge")
        ->type_name("NAME=POINTS")
        ->allow_extra_args(false);
    command
        ->add_option("--automate-file", o.automationFiles,
                     "Automation points from a file (repeatable): --automate arguments, one per line "
                     "(NAME=TIME:VALUE,...), blank lines and lines starting with # skipped; the lists given for one "
                     "parameter, here or by --automate, merge in time order")
        ->type_name("FILE")
        ->allow_extra_args(false);
    command->add_option("--block", o.block, "Largest block per process call")
        ->check(within(1, 1 << 20, "samples", true))
        ->capture_default_str();
    // 1 << 30 still fits an int, where a shift by one more would not, and a double holds it
    // exactly for the comparison.
    command->add_option("--ramp-step", o.rampStep, "Samples per step along an automation ramp")
        ->check(within(1, 1 << 30, "samples", true))
        ->capture_default_str();
    // The range starts at 1, so a 0 in the struct can only mean that the option was not given;
    // --channel 0 is refused, not taken as every channel.
    command->add_option("--channel", o.channel, "Filter only this channel (from 1) and write it as a mono file")
        ->check(within(1, 65535, "", true));
    command->add_option("--format", o.format,
                        "Write this container whatever OUT is called: wav, rf64, w64, flac, aiff, caf, ogg, au, mp3 or "
                        "another extension libsndfile writes");
    command->add_option("--sample-format", o.sampleFormat,
                        "pcm16, pcm24, pcm32, float or double, if OUT's container holds it (default: the input's, or "
                        "the nearest the container holds)");
    command->add_flag("--zero-non-finite", o.zeroNonFinite,
                      "Render NaN and infinite input samples as 0 and say how many (without it such input is refused)");
    command->add_flag("--dither", o.dither,
                      "TPDF dither when writing an integer format (off by default, so that the plug-in at 0 dB "
                      "gives back the input bit for bit)");
    command->add_flag("-q,--quiet", o.quiet, "Print nothing when all is well");
    return command;
}

CLI::App* addResponse(CLI::App& app, ResponseOptions& o)
{
    CLI::App* command = app.add_subcommand(
        "response", "Measure the magnitude and phase from the impulse response, beside the analog shelf; one --set "
                    "may list values (--set Gain=-12,-6,0,6,12) to draw the family of curves in one picture");
    addBundle(command, o.bundle);
    addPlugin(command, o.plugin);
    addSettings(command, o.settings, kSetHelp);
    command->add_option("--rate", o.rate, "Sample rate (Hz)")
        ->check(within(1000, 1536000, "Hz"))
        ->capture_default_str();
    command
        ->add_option("-o,--output", o.output,
                     "The file to write: a picture (.svg, or .png with rsvg-convert) or the curves as CSV (.csv)")
        ->capture_default_str();
    command->add_flag("--csv", o.csv, "Also write the curves as CSV beside it (.csv)");
    command->add_flag("--png", o.png, "Also write a PNG beside the SVG (.png, with rsvg-convert)");
    // Split at commas, but limited to one argument each time it is given: in --at 1k,2.5kHz
    // shelvix.vst3 it takes two entries and leaves the bundle to the positional. The entries stay
    // strings because of their units.
    command
        ->add_option("--at", o.at,
                     "Frequencies whose gain and phase to print, in Hz or with a unit as --set takes (1k, 2.5kHz); "
                     "default 50,1000,10000, those below the Nyquist frequency")
        ->delimiter(',')
        ->allow_extra_args(false);
    command->add_option("--points", o.points, "Frequencies on the curves")
        ->check(within(2, 100000, "", true))
        ->capture_default_str();
    return command;
}

CLI::App* addModuleInfo(CLI::App& app, ModuleInfoOptions& o)
{
    CLI::App* command =
        app.add_subcommand("moduleinfo", "Write the module's moduleinfo.json, as the loaded factory describes it");
    // No --plugin here, unlike the other commands that take a bundle: the factory as a whole is
    // described, not one plug-in in it.
    addBundle(command, o.bundle);
    command->add_option("-o,--output", o.output, "File to write (default: standard output)");
    return command;
}

CLI::App* addGenerate(CLI::App& app, GenerateOptions& o)
{
    CLI::App* command = app.add_subcommand("generate", "Write a mono test signal: a sine sweep or noise");
    // runGenerate() compares only with "sweep" and makes noise of anything else, so this check is
    // what keeps a misspelt kind from quietly becoming noise.
    command->add_option("KIND", o.kind, "sweep (20 Hz to 20 kHz) or noise (white)")
        ->required()
        ->check(CLI::IsMember({"sweep", "noise"}));
    command->add_option("OUT", o.output, "File to write: .wav, .flac, .aiff, .caf or .ogg")->required();
    command->add_option("--rate", o.rate, "Sample rate (Hz)")
        ->check(within(1000, 1536000, "Hz"))
        ->capture_default_str();
    command->add_option("--seconds", o.seconds, "Length")->check(within(0, 3600, "s"))->capture_default_str();
    command->add_option("--level", o.level, "Peak level (dBFS)")->check(within(-120, 0, "dBFS"))->capture_default_str();
    command->add_option("--sample-format", o.sampleFormat,
                        "pcm16, pcm24, pcm32, float or double (default: float, 24-bit for FLAC)");
    command->add_option("--seed", o.seed, "Noise seed")->capture_default_str();
    command->add_flag("-q,--quiet", o.quiet, "Print nothing when all is well");
    return command;
}

// A file name that starts with '-' (-take.wav) reads as an unknown option,
// and CLI11 then misses a positional argument; say how to name such a file.
void refuseFileNamesLikeOptions(const CLI::App& command, int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // CLI11 takes what follows -- as positionals, so a leading dash means nothing from there
        // on.
        if (word == "--")
            return;
        // Passes over plain words, a lone - (standard input or output) and negative numbers, such
        // as the -12 in --level -12.
        if (word.size() < 2 || word[0] != '-' || parseNumber(word))
            continue;
        // Only the part before '=' is looked up, so --rate=44100 is tested as --rate; without a
        // '=' find() gives npos and the whole word is taken.
        if (!command.get_option_no_throw(word.substr(0, word.find('='))) && word != "-h" && word != "--help")
            throw UsageError(word + " is no option of " + command.get_name() + ": a file of that name is ./" + word +
                             ", or put -- before the file names");
    }
}

}  // namespace

std::optional<Command> parseCommandLine(int argc, char** argv)
{
    CLI::App app("An offline host for the Shelvix plug-in as VST 3, CLAP or LV2: loads the bundle through its "
                 "binary interface, as a DAW would.",
                 "shelvix-host");
    app.set_version_flag("--version",
                         std::string("shelvix-host ") + SHELVIX_HOST_VERSION + "\nplug-in formats: " + kLoadedFormats);
    // Without this, a bare call would parse cleanly, match no command below and return nothing,
    // just as --help does.
    app.require_subcommand(1);

    // Declared before the table and kept to the end of the function, since the CLI11 options and
    // the lambdas below refer to them.
    DemoOptions demo;
    InfoOptions info;
    RenderOptions render;
    ResponseOptions response;
    ModuleInfoOptions moduleInfo;
    GenerateOptions generate;
    // Building the table also registers the subcommands, in this order. The lambdas capture by
    // reference so that the copy is made when result() is called, after the parse; a copy captured
    // here would hold only the defaults.
    const std::pair<CLI::App*, std::function<Command()>> commands[] = {
        {addDemo(app, demo), [&] { return demo; }},
        {addInfo(app, info), [&] { return info; }},
        {addRender(app, render), [&] { return render; }},
        {addResponse(app, response), [&] { return response; }},
        {addModuleInfo(app, moduleInfo), [&] { return moduleInfo; }},
        {addGenerate(app, generate), [&] { return generate; }},
    };

    // Catches a mistyped command before CLI11 sees it, to list the real ones. The loop does not
    // stop at a match, as names is wanted whole. A first word with a dash, such as --version, is
    // left to the parse.
    if (argc > 1 && argv[1][0] != '-') {
        std::string names;
        bool known = false;
        for (const auto& [command, result] : commands) {
            known = known || command->get_name() == argv[1];
            appendItem(names, command->get_name());
        }
        if (!known)
            throw UsageError(std::string("unknown command '") + argv[1] + "': use " + names +
                             " (see shelvix-host --help)");
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help, --version
        // Prints the help or version text. Success derives from ParseError, so its handler has to
        // stand first, or --help would end as a usage error.
        app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::string where;
        // Holds the subcommands reached before the parse failed. With none, where stays empty and
        // the message points at the general --help.
        for (const CLI::App* command : app.get_subcommands()) {
            where = " " + command->get_name();
            // May throw its own UsageError, which then takes the place of CLI11's vaguer message.
            refuseFileNamesLikeOptions(*command, argc, argv);
        }
        throw UsageError(std::string(e.what()) + " (see shelvix-host" + where + " --help)");
    }
    // Exactly one subcommand was required, so the first one parsed is the only one.
    for (const auto& [command, result] : commands)
        if (command->parsed())
            return result();
    return std::nullopt;
}

}  // namespace shelvix_host
