// The time of one tick of the game (the platform's tasks, the game's update
// and the drawing, on the null display) on the busiest floor: every seat of
// twelve tables taken by groups of the bundled types, ten groups in the line,
// the heroine's walk queue full of far visits, each arrival starting a long
// search round the tables. Median and worst over the ticks; report only.
//
//   qm_tickbench [ticks]

#include "fixturetable.h"
#include "runsession.h"

#include "control/gamedata.h"
#include "control/game.h"
#include "control/levelmanager.h"

#include "floor/customersettings.h"
#include "floor/party.h"
#include "floor/pathfinder.h"
#include "floor/table.h"
#include "floor/zel.h"

#include "base/event.h"
#include "window/window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Long patience, long meals: the floor stays full while it is measured.
TCustomerDef Slow(TCustomerSettings* customers, const char* type)
{
    TCustomerDef def = customers->CreateCustomerDefinition(type);
    for (TCustomerDef::TStateEntry& s : def.states) {
        s.madTime *= 100;
        s.duration *= 100;
    }
    def.noiseRate = 1;
    def.noiseMood = 10;
    return def;
}

} // namespace

int main(int argc, char** argv)
{
    const int ticks = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    TRunOptions options;
    options.level = "tests/fixtures/levels/cafe.xml";
    TRunSession session;
    std::string error;
    if (!session.Open(options, &error)) {
        std::fprintf(stderr, "tickbench: %s\n", error.c_str());
        return 1;
    }
    // Into play.
    for (int i = 0; i < 200 && session.Data()->mGameState != TGame::kPlaying; ++i) {
        if (TWindow* w = session.FindWindow("letsplay")) {
            TRect r;
            w->GetWindowRect(&r);
            const TPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            session.Send(TEvent(TEvent::kEventMouseDown, 0, p, 0));
            session.Send(TEvent(TEvent::kEventMouseUp, 0, p, 0));
        }
        session.Loop();
    }
    TGameData* d = session.Data();
    d->mLevelManager->SetSchedule({}, 0);
    d->mLevelManager->SetClosed(false);
    TCustomerSettings* customers = d->mLevelManager->GetCustomerSettings();

    // Twelve tables, six and four seats, in three rows.
    while (!d->mTables.empty()) {
        delete d->mTables.back();
        d->mTables.pop_back();
    }
    const char* types[] = {"family_big", "cellphone", "business", "young", "old", "family_small"};
    int number = 0, id = 100;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int seats = (row + col) % 2 ? 6 : 4;
            TFixtureTable* table = new TFixtureTable(number++, seats, nullptr, TPoint(250 + col * 140, 260 + row * 120));
            d->mTables.push_back(table);
            std::vector<eCustomerColors> colours(seats, eBlue);
            TParty* party = new TParty(id++, seats, colours.data(), Slow(customers, types[number % 6]), 0);
            table->AdoptParty(party, session.Game()->GetScoreManager());
            for (int s = 0; s < seats; ++s)
                table->OccupyChair(s, true);
            party->PickSeats(TPoint(0, 0), table);
            party->SetState(static_cast<eCustomerStates>(1 + number % 7), 0);
        }
    }
    d->UpdateTables();
    session.Game()->BuildStationList();
    // Ten in line.
    for (int i = 0; i < 10; ++i) {
        std::vector<eCustomerColors> colours(4, eRed);
        TParty* party = new TParty(id++, 2 + i % 3, colours.data(), Slow(customers, types[i % 6]), 0);
        party->ResetStateTimer();
        d->mWaitingGroups.push_back(party);
    }
    session.Game()->AdjustQueue();

    std::vector<double> times;
    times.reserve(ticks);
    int searches = 0, played = 0;
    session.Game()->SetStepMarks([&](int step) { played += step == 1; });
    for (int i = 0; i < ticks; ++i) {
        // The queue full of visits from corner to corner.
        TZel* zel = d->mZel;
        searches += zel->GetQueue().empty();
        // The first visit is to the corner she is not in.
        const TPoint a = d->mTables.front()->GetStandingSpot(), b = d->mTables.back()->GetStandingSpot();
        const TVec2 at = zel->GetPosition();
        const bool nearA = std::abs(at.x - a.x) + std::abs(at.y - a.y) < std::abs(at.x - b.x) + std::abs(at.y - b.y);
        while (zel->GetQueue().size() < 12) {
            const bool toA = (zel->GetQueue().size() % 2 == 0) != nearA;
            zel->AddDestination(toA ? d->mTables.front() : d->mTables.back(), &d->mStations, &d->mTables, 0, -20);
        }
        const double start = Now();
        session.Loop();
        times.push_back(Now() - start);
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    int seated = 0;
    for (TEatingStation* s : d->mEatingStations)
        seated += s->GetParty() ? s->GetParty()->GetNumCustomers() : 0;
    std::printf("tick on the busiest floor (%d seated, %zu in line, 12 visits queued, %d long searches), %d ticks:\n",
                seated, d->mWaitingGroups.size(), searches, ticks);
    std::printf("  %d play ticks\n", played);
    std::printf("  median %.3f ms, 90%% %.3f ms, worst %.3f ms\n", sorted[sorted.size() / 2],
                sorted[sorted.size() * 9 / 10], sorted.back());
    // One search alone, from the first table's spot to the last's.
    TPathfinder path;
    path.SetTables(&d->mTables, nullptr, 5);
    const TPoint from = d->mTables.front()->GetStandingSpot(), to = d->mTables.back()->GetStandingSpot();
    double best = 1e9;
    size_t points = 0;
    for (int i = 0; i < 20; ++i) {
        const double start = Now();
        path.Start(TVec2(from.x, from.y), TVec2(to.x, to.y));
        best = std::min(best, Now() - start);
        points = path.GetPoints().size();
    }
    std::printf("  a search corner to corner: %.3f ms, %zu points\n", best, points);
    // And one that finds no way and searches the whole floor: the target
    // walled in.
    path.BlockRect(TRect(700, 520, 780, 520), 0);
    path.BlockRect(TRect(700, 580, 780, 580), 0);
    path.BlockRect(TRect(700, 520, 700, 580), 0);
    path.BlockRect(TRect(780, 520, 780, 580), 0);
    best = 1e9;
    for (int i = 0; i < 20; ++i) {
        const double start = Now();
        path.Start(TVec2(from.x, from.y), TVec2(740, 550));
        best = std::min(best, Now() - start);
    }
    std::printf("  a search of the whole floor (no way): %.3f ms\n", best);
    session.Close();
    return 0;
}
