// The stages, each a text map of 15 rows of blocks (one screen high) with
// the characters and items placed in its cells, and its settings.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "core/sjis_text.h"
#include "data/ed_stage.h"
#include "data/path_table.h"
#include "tools/default_game/catalogue.h"
#include "tools/default_game/game_data.h"
#include "tools/default_game/game_files.h"
#include "tools/default_game/pictures.h"

namespace defgame {
namespace {

// What a character of a map places in its cell: an entry of the common
// palette. '.' is an empty cell.
struct MapKey {
    // The map character matched against each cell of a stage's text. Every key is a distinct ASCII
    // character, and '.' is not among them.
    char c;
    // Kind picks which of the common palette's lists the entry indexes, and which placed list of
    // the stage receives the copy.
    enum Kind { Block, Chara, Item } kind;
    // Index into the common palette's list of that kind. Index 0 of each list is the none record,
    // so entries here start at 1.
    int entry;
};

// mapKey scans this table in order, so a character listed twice would only ever match its first
// entry.
const MapKey kMapKeys[] = {
    {'=', MapKey::Block, PB_GRASS},  {'#', MapKey::Block, PB_DIRT},
    {'B', MapKey::Block, PB_BRICK},  {'S', MapKey::Block, PB_STONE},
    {'^', MapKey::Block, PB_SPIKES}, {'J', MapKey::Block, PB_SPRING},
    {'-', MapKey::Block, PB_PLANK},  {'P', MapKey::Chara, PC_HERO},
    {'w', MapKey::Chara, PC_WALKER}, {'h', MapKey::Chara, PC_HOPPER},
    {'o', MapKey::Item, PI_COIN},    {'+', MapKey::Item, PI_HEART},
    {'G', MapKey::Item, PI_GOAL},
};

// The source of one stage: stageOf turns it into a cEdStage and writeStage saves it.
struct StageSpec {
    // Empty for challenge stages and chain parts, whose file names writeStages builds from their
    // numbers instead.
    std::string file; // data\stg4\... without the number
    // Used as the stage's text and in every error message stageOf throws. For story stages,
    // storyStages also hands it to the world map.
    const char* title;
    const char* background;
    int timeLimit; // seconds
    // Fifteen rows of equal width, row 0 at the top. Each character is one cell: its column
    // becomes x and its row becomes y.
    std::vector<const char*> map;
};

// clang-format off
const std::vector<StageSpec>& stages()
{
    // Built once on first call and kept for the life of the program, so storyStages can hold
    // pointers into its strings. The order here is the story order.
    static const std::vector<StageSpec> list = {
        {"data\\stg4\\Stage1.stg4",
         "はじまりの草原",
         kMeadowPicture,
         300,
         {
             "................................................................",
             "................................................................",
             "................................................................",
             "................................................................",
             "................................................................",
             "................................................................",
             "..............................ooo...............................",
             "................................................................",
             ".............ooo.............BBBBB................ooo...........",
             "................................................................",
             "...........BBBBB.........BB...........o.o.o......SSSSS..........",
             "..P..................w........................w.........h....G..",
             "================================..======..======================",
             "################################..######..######################",
             "################################..######..######################",
         }},
        {"data\\stg4\\Stage2.stg4",
         "カエルの丘",
         kMeadowPicture,
         300,
         {
             "................................................................................",
             "................................................................................",
             "................................................................................",
             "................................................................................",
             "................................................................................",
             "................................................................................",
             "....................................ooo.........................................",
             "................................................................................",
             "...................ooo...................BBBBB..................................",
             "..........................................................+.h...................",
             "..................SSSSS................................SSSSSSS.....ooo..........",
             "..P.......w...................h.......J.........h.............................G.",
             "=====================..=======================..================..==============",
             "#####################..#######################..################..##############",
             "#####################..#######################..################..##############",
         }},
        {"data\\stg4\\Stage3.stg4",
         "トゲの谷",
         kDuskPicture,
         300,
         {
             "................................................................................................",
             "................................................................................................",
             "................................................................................................",
             "................................................................................................",
             "................................................................................................",
             "................................................................................................",
             "..............................ooo............................................ooo................",
             "................................................................................................",
             ".............ooo.............SSSSS.................+........................SSSSS...............",
             "................................................................................................",
             "...........SSSSS.........SS....................BBBBBBBBBB..................SS...................",
             "..P.......w.........................h.......................w........h..........w...........G...",
             "=============^^======..=======------=====^^======^^^^^^^^=========..=====^^===========----======",
             "#####################..#######......#####################################..###########....######",
             "#####################..#######......#####################################..###########....######",
         }},
    };
    return list;
}

// The challenge stages: data\stg4\c01-1.stg4, c02-1.stg4, ...
const std::vector<StageSpec>& challenges()
{
    // The n-th entry here, counting from 1, is written as challenge number n, part 1, so
    // reordering the list renumbers the files.
    static const std::vector<StageSpec> list = {
        {"",
         "コインラッシュ",
         kMeadowPicture,
         120,
         {
             "................................................",
             "................................................",
             "................................................",
             "................................................",
             "................................................",
             "................................................",
             "..........o.o.o.o.o.............................",
             "................................................",
             ".........SSSSSSSSSSS........ooooo...............",
             "...........................h................o...",
             ".......SS..............SSSSSSSSS...........SSS..",
             "..P...o.o.o.o.......w.........................G.",
             "===========..=====================..============",
             "###########..#####################..############",
             "###########..#####################..############",
         }},
        {"",
         "モンスターの群れ",
         kDuskPicture,
         120,
         {
             "................................................",
             "................................................",
             "................................................",
             "................................................",
             "................................................",
             "................................................",
             "................................................",
             "................................................",
             "..................w.............................",
             ".................SSSS.......h.............+.....",
             "..........................SSSSSS.........SSS....",
             "..P..........BBBBBB...w..........h.....w.....G..",
             "================================================",
             "################################################",
             "################################################",
         }},
    };
    return list;
}

// Stages that go on from a challenge, as the later parts of its chain:
// data\stg4\cNN-P.stg4. The first challenge is a chain of two stages.
struct ChainPart {
    // Must equal a challenge's position in challenges(), counting from 1, for this part to
    // continue that challenge's chain.
    int challenge; // 1 for c01
    // Parts start at 2, since part 1 is the challenge itself.
    int part;      // 2 for c01-2
    StageSpec spec;
};

// Written after all challenges; each part names its challenge only by number.
const std::vector<ChainPart>& challengeParts()
{
    static const std::vector<ChainPart> list = {
        {1, 2, {"",
         "コインラッシュ その2",
         kMeadowPicture,
         120,
         {
             "................................",
             "................................",
             "................................",
             "................................",
             "................................",
             "................................",
             "................................",
             "................................",
             "..............ooo...............",
             "................................",
             "............SSSSSSS.............",
             "..P...o.o.o.......w.....h.....G.",
             "================================",
             "################################",
             "################################",
         }}},
    };
    return list;
}
// clang-format on

const MapKey* mapKey(char c)
{
    // Scans kMapKeys in order. It returns nullptr for '.', which no key has, and for any other
    // unlisted character.
    for (const MapKey& key : kMapKeys)
        if (key.c == c) return &key;
    return nullptr;
}

// Checks the map while building the stage. Each failed check throws std::logic_error naming the
// stage, so a bad map stops the tool.
cEdStage stageOf(const StageSpec& spec)
{
    const std::string name = spec.title;
    const auto height = static_cast<int>(spec.map.size());
    if (height != 15) throw std::logic_error(name + ": a map is 15 rows high");
    // The width comes from the first row; the loop below checks every row against it, this one
    // included.
    const auto width = static_cast<int>(std::string(spec.map.front()).size());

    cEdStage stage;
    stage.strStageText = Sjis(spec.title);
    stage.nWidth = width;
    stage.nHeight = height;
    // The stage's extent in pixels: the world reaches 640 beyond it, its
    // margins. Left at 0, the world would end at 640 and everything below
    // or right of it would fall out of the world on the first step.
    stage.nOuterX = width * 32;
    stage.nOuterY = height * 32;
    // The time limit is always on; only its length differs from stage to stage.
    stage.bTimeLimit = 1;
    stage.nTimeLimit = spec.timeLimit;
    stage.nBgm = BGM_STAGE;
    stage.bBgmLoop = 1;
    stage.nPlayerGuard = 60; // a second without further harm after a hit

    cEdLayer back;
    back.SetDefaults();
    back.strPicture = spec.background;
    back.dFactorX = 0.25;
    back.dFactorY = 0.0;
    stage.Layers = {back};

    // Reads the live common palette, so it must be filled before stageOf runs. With empty lists,
    // the at() calls below throw std::out_of_range.
    const cEdPalette& palette = g_CommonPalette;
    int heroes = 0, goals = 0;
    for (int y = 0; y < height; ++y) {
        const std::string row = spec.map[static_cast<std::size_t>(y)];
        if (static_cast<int>(row.size()) != width)
            throw std::logic_error(name + ": row " + std::to_string(y) + " is not " +
                                   std::to_string(width) + " wide");
        for (int x = 0; x < width; ++x) {
            const char c = row[static_cast<std::size_t>(x)];
            // Empty cells are skipped before the lookup, since mapKey has no entry for '.' and
            // would make them an error.
            if (c == '.') continue;
            const MapKey* key = mapKey(c);
            if (!key) throw std::logic_error(name + ": no meaning for '" + c + "' in the map");
            // The key's entry serves both as the index into the palette list and as the palette
            // index recorded in the placed copy.
            const auto i = static_cast<std::size_t>(key->entry);
            switch (key->kind) {
            case MapKey::Block:
                stage.PlacedBlocks.push_back(placed(palette.PaletteBlocks.at(i), key->entry, x, y));
                break;
            case MapKey::Chara: {
                // A character needs a block cell directly below it. An empty cell, a character, an
                // item or the map's bottom edge below it throws. For example, 'P' in row 11 stands
                // on '=' in row 12.
                const MapKey* below =
                    y + 1 < height ? mapKey(spec.map[static_cast<std::size_t>(y + 1)][x]) : nullptr;
                if (!below || below->kind != MapKey::Block)
                    throw std::logic_error(name + ": a character at (" + std::to_string(x) + ", " +
                                           std::to_string(y) + ") stands on nothing");
                cEdChara chara = placed(palette.PaletteCharas.at(i), key->entry, x, y);
                chara.nCarriedItem = -1; // carries nothing
                // Inserting at the front keeps the hero first in PlacedCharas wherever it stands
                // in the map. With the one-hero check below, the hero is always at index 0.
                if (key->entry == PC_HERO) {
                    ++heroes;
                    stage.PlacedCharas.insert(stage.PlacedCharas.begin(), chara);
                } else {
                    stage.PlacedCharas.push_back(chara);
                }
                break;
            }
            case MapKey::Item:
                // Goals are counted so that a stage without one is refused; several goals are
                // allowed.
                if (key->entry == PI_GOAL) ++goals;
                stage.PlacedItems.push_back(placed(palette.PaletteItems.at(i), key->entry, x, y));
                break;
            }
        }
    }
    if (heroes != 1) throw std::logic_error(name + ": a stage needs exactly one hero");
    if (goals == 0) throw std::logic_error(name + ": a stage needs a goal");
    return stage;
}

// The newest numbered file of a stage's name is played; the game ships the first.
void writeStage(const StageSpec& spec, const std::string& file)
{
    // stageOf throws before anything is saved, so a bad map writes no file.
    cEdStage stage = stageOf(spec);
    // The saved name is the given name followed by "_001". For example, Stage1 is saved as its
    // story file name with that suffix.
    saveRecord(stage, inDefault(file) + "_001");
}

} // namespace

const std::vector<StoryStage>& storyStages()
{
    // Built once from stages() by a lambda called in place. The pointers refer to that static
    // list's strings, which live as long as the program. The order matches, so the world map's
    // stage k is at index k-1.
    static const std::vector<StoryStage> list = [] {
        std::vector<StoryStage> s;
        for (const StageSpec& spec : stages())
            s.push_back({spec.file.c_str(), spec.title});
        return s;
    }();
    return list;
}

int challengeStageCount()
{
    // Counts only challenges(). Chain parts are further files of a challenge, not challenges of
    // their own.
    return static_cast<int>(challenges().size());
}

void writeStages()
{
    // Story stages are saved under their own file names.
    for (const StageSpec& spec : stages())
        writeStage(spec, spec.file);
    // n counts from 1 in the order of challenges(), matching the count that challengeStageCount
    // reports.
    int n = 0;
    for (const StageSpec& spec : challenges()) {
        ++n;
        char file[64];
        // Joins the path prefix, a two-digit number, part 1 and the stage extension. For example,
        // the second challenge gives n = 2 and so "02-1." between prefix and extension. snprintf
        // cuts a name longer than 63 characters to fit the buffer rather than writing past it.
        std::snprintf(file, sizeof file, "%s%02d-1.%s", g_PathTable[PATH_CHALLENGE_STAGE], n,
                      g_ExtTable[EXT_STAGE]);
        writeStage(spec, file);
    }
    for (const ChainPart& part : challengeParts()) {
        char file[64];
        // Uses the same pattern with the part's own numbers. For example, challenge 1, part 2
        // gives "01-2." between prefix and extension.
        std::snprintf(file, sizeof file, "%s%02d-%d.%s", g_PathTable[PATH_CHALLENGE_STAGE],
                      part.challenge, part.part, g_ExtTable[EXT_STAGE]);
        writeStage(part.spec, file);
    }
}

} // namespace defgame
