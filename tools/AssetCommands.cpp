// mirt-assets import and export: their options, checks and reports.
#include "AssetCommands.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "assetgen/AssetGen.h"
#include "files/Errors.h"

namespace mirt {

namespace {

// "LO:HI" with two finite numbers a finite, non-zero step apart; false for anything else.
// LO above HI is allowed: it turns the map upside down.
bool ParseRange(const std::string& text, double& low, double& high) {
    // The first colon splits the text. A second one lands in the HI part, where "1:2:3" fails
    // because stod reads only one of the three characters of "2:3".
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    try {
        size_t used = 0;
        // stod stops quietly at the first character it cannot use, so the count it reports must
        // cover the whole part. "12x:40" gives used 2 against colon 3 and is refused.
        low = std::stod(text.substr(0, colon), &used);
        if (used != colon)
            return false;
        high = std::stod(text.substr(colon + 1), &used);
        // The length after the colon is size - colon - 1, for "0:255" 5 - 1 - 1 = 3. Testing the
        // difference covers several cases at once: an infinity or a NaN on either side makes it
        // non-finite, and so does a pair such as -1e308:1e308, whose difference overflows. Both
        // outputs may already be written when the result is false, so callers must not use them
        // then.
        return used == text.size() - colon - 1 && low != high && std::isfinite(high - low);
    } catch (const std::exception&) {
        // stod throws both for a part without a number, as in ":5", and for one outside the range
        // of double.
        return false;
    }
}

// Completes commands.Options from the shared options and the range text, then imports and writes.
// Returns 2 for a bad range and 0 when done; failures of the import or the write leave as
// exceptions, which RunAssetCommand turns into status 1.
int RunImport(TAssetCommands& commands, uint64_t seed, TWorldStyle style,
              const std::filesystem::path& out, bool force) {
    TImportOptions& options = commands.Options;
    options.Seed = seed;
    // An empty text means no range was given; HasHeightRange then stays as it was and nothing is
    // parsed.
    if (!commands.HeightRange.empty()) {
        if (!ParseRange(commands.HeightRange, options.HeightLow, options.HeightHigh)) {
            std::fprintf(stderr,
                         "mirt-assets: --height-range %s: needs LO:HI, two different finite "
                         "numbers whose difference is finite too\n",
                         commands.HeightRange.c_str());
            return 2;
        }
        options.HasHeightRange = true;
    }
    // Before any picture is decoded, which can take a while.
    if (!force)
        RefuseExistingWorld(out);
    TImportReport report;
    // The generator goes in as a function bound to this seed and style, so ImportWorld can call it
    // for what the pictures do not supply.
    const TWorldPictures world = ImportWorld(
        options, [seed, style] { return GenerateWorld(seed, style); }, report);
    // Gets force as well, although the early check has run. Warnings and notes come after it, so
    // they are printed only for a world that was written.
    WriteWorld(world, out, force);
    for (const std::string& warning : report.Warnings)
        std::fprintf(stderr, "mirt-assets: warning: %s\n", warning.c_str());
    // Notes go to the standard output and warnings to the error output, so a script can separate
    // them.
    for (const std::string& note : report.Notes)
        std::printf("%s\n", note.c_str());
    return 0;
}

// Handles EPlatformError itself, since RunAssetCommand calls it before entering its own try block.
// Returns 2 for an unusable --out, 1 for a platform error and 0 when the icon is written.
int RunIcon(const TAssetCommands& commands, uint64_t seed, TWorldStyle style,
            const std::filesystem::path& out, const std::filesystem::path& from) {
    // For the other commands --out is a folder, and main passes "." when it is not given. That is
    // a directory, so a forgotten --out ends here too.
    if (out.empty() || std::filesystem::is_directory(out)) {
        std::fprintf(stderr, "mirt-assets: icon needs --out FILE.png, the file to write\n");
        return 2;
    }
    try {
        // A folder in --from takes precedence; seed and style count only without it.
        WriteIcon(from.empty() ? GenerateWorld(seed, style) : ReadWorldFolder(from),
                  commands.IconSize, out);
    } catch (const EPlatformError& error) {
        std::fprintf(stderr, "mirt-assets: %s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace

// CLI11 keeps references to the bound fields and fills them while parsing, so commands must stay
// alive and in place until the parse is over.
void AddAssetCommands(CLI::App& app, TAssetCommands& commands) {
    // Lets a subcommand hand options it does not know to the main command, so that "import --seed
    // 5" works. Subcommands take this setting over when they are created, so it has to come before
    // the first add_subcommand.
    app.fallthrough();
    TImportOptions& options = commands.Options;
    CLI::App* import = app.add_subcommand(
        "import",
        "Writes a world into --out from your pictures: PNG 8- or 16-bit, BMP, TGA or JPEG,\n"
        "told by their content, other formats refused; up to 16384 pixels on a side and\n"
        "33554432 (32 Mi) pixels in all, e.g. 8192 x 4096. What you do not give comes from\n"
        "the generator (--seed, --style). Refuses an existing world without --force; the\n"
        "new world replaces the old one only once every file of it is written.");
    import->add_option("--height", options.Height,
                       "Height map: grey or colour (taken as luminance), resampled to 256 x 256");
    import->add_option("--height-range", commands.HeightRange,
                       "LO:HI: the picture's values LO and HI become heights 0 and 255 (0..255\n"
                       "for 8-bit pictures, 0..65535 for 16-bit; finite and different; LO > HI\n"
                       "turns the map upside down); default: stretch to 0..255");
    import->add_option("--color", options.Color,
                       "Colour map: resampled to 256 x 256 and reduced to 128 colours");
    import->add_flag("--dither,!--no-dither", options.Dither,
                     "Dither the colour map's reduction to 128 colours (default: on)");
    import->add_option("--sky", options.Sky,
                       "Sky: scaled to 640 columns, the rows in proportion (at least 191); the\n"
                       "program shows the top 191 rows, and only they are made");
    import->add_flag("!--no-horizon-blend", options.HorizonBlend,
                     "Keep the sky's lowest rows as they are instead of fading them into the fog");
    import->add_option("--tree", options.Tree,
                       "Tree billboard, with alpha: fitted into 128 x 128, transparent is black");
    import
        ->add_option("--creature", options.Creature,
                     "The creature's two animation phases, FILE1 FILE2, as the tree")
        ->expected(2);
    import->add_flag("--seamless", options.Seamless,
                     "Cross-fade a band at the map edges so the maps repeat without a seam");
    // Kept, like the two pointers below, to ask after the parse whether this subcommand was
    // chosen.
    commands.Import = import;

    // Has no options of its own: --from, --out and --force reach it through the main command.
    commands.Export = app.add_subcommand(
        "export", "Writes the world in --from as PNGs into --out (ZMap.png, ColorMap.png,\n"
                  "Sky.png, Tree.png, U1.png, U2.png), to edit and import again;\n"
                  "import --height-range 0:255 keeps the heights as they are.");

    commands.Icon = app.add_subcommand(
        "icon", "Writes the program's icon, a square RGBA PNG, into the file --out names: a crop\n"
                "of the landscape with the creature in front, on a rounded square, drawn from\n"
                "the world in --from or the generated one (--seed, --style).");
    // The check runs during the parse, so a size outside 16 to 1024 ends as a command line error
    // before RunIcon is called.
    commands.Icon->add_option("--size", commands.IconSize, "Pixels on a side, 16 to 1024")
        ->check(CLI::Range(16, 1024))
        ->capture_default_str();
}

// Call only after AddAssetCommands and the parse, since it reads the subcommand pointers without
// testing them. Status 2 stands for a wrong combination of options and 1 for work that failed.
int RunAssetCommand(TAssetCommands& commands, uint64_t seed, TWorldStyle style,
                    const std::filesystem::path& out, bool force,
                    const std::filesystem::path& from) {
    const bool importing = commands.Import->parsed(), exporting = commands.Export->parsed();
    if (commands.Icon->parsed())
        return RunIcon(commands, seed, style, out, from);
    // Tells main to go on with its own generating or preview; 0 and above mean the run is
    // finished.
    if (!importing && !exporting)
        return -1;
    // --from is shared with the main command, so the parser accepts it here and it has to be
    // refused by hand.
    if (importing && !from.empty()) {
        std::fprintf(stderr, "mirt-assets: import takes pictures, not --from\n");
        return 2;
    }
    // Without this an empty path would go to ReadWorldFolder.
    if (exporting && from.empty()) {
        std::fprintf(stderr, "mirt-assets: export needs --from DIR, the world to export\n");
        return 2;
    }
    // One place turns the exceptions of both commands into a message and status 1.
    try {
        if (importing)
            return RunImport(commands, seed, style, out, force);
        ExportWorld(ReadWorldFolder(from), out, force);
    } catch (const EPlatformError& error) {
        std::fprintf(stderr, "mirt-assets: %s\n", error.what());
        return 1;
    } catch (const std::bad_alloc&) {
        // Large pictures can exhaust memory; the message names the command because both share this
        // handler.
        std::fprintf(stderr, "mirt-assets: %s: not enough memory\n",
                     importing ? "import" : "export");
        return 1;
    }
    return 0;
}

} // namespace mirt
