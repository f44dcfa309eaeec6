// `WarGameSession`: the game session of a battle ("Scene/World/GameSession" of war scenes).
// Over the game session it starts a scenario, hands the turn from side to side (computer
// sides first, then human sides, in the players' order), closes each turn (the turn report,
// every living unit's and every side's close of turn, also on the network peers, the turn
// counter), keeps the booking that lets one computer unit act at a time and the tick budget
// of a unit's turn, takes population from a city that war comes to, and writes its texts on
// the bottom label and the turn label. Hand-over and close of turn are in
// WarGameSession_turns.cpp, the report and the texts in WarGameSession_texts.cpp.
#pragma once

#include "src/AppGames/GameSession.h"

class WarGameSession : public GameSession {
    MX_CLASS(WarGameSession, GameSession)
public:
    static constexpr int64_t POPULATION_FORYEAR = 100;
    // The one method a peer may have a unit or a war side run.
    inline static const mx::String PEER_METHOD = "closeDayTurn";

    // ---- settings -----------------------------------------------------------------------
    bool turnBased_ActionBooking_feature = true;
    bool playerTacticFeature = false;
    int64_t clockCycleForEachTurnDefault = 60;

    // ---- state --------------------------------------------------------------------------
    int64_t clockCycleForEachTurn = 0;
    mx::Variant turnBasedCurrentSpriteActionBooking;
    int64_t turnBasedCurrentSpriteActionBookingTimeStart = 0;
    int64_t totalUnitsToMove = 0;
    int64_t currentUnitsMoved = 0;

    // ---- scenario and turns -------------------------------------------------------------
    // `initDate`: "YYYYMMDD".
    void initGameScenario(const mx::String& initDate);
    void execRuntimeCheck() override;
    void execPlayNextTurn() override;
    void closeDayTurn() override;
    void setCurrentPlayer(mx::Node* play) override;
    void populationDecreaseForWar(mx::Node* cell);

    // ---- texts --------------------------------------------------------------------------
    void updateUI() override;
    void updateScenarioTurnReport();
    // The report's text for the turn that ends (sets each playing side's points).
    mx::String turnReportText();

    // ---- state --------------------------------------------------------------------------
    mx::Dictionary get_state() override;
    void set_state(const mx::Dictionary& data) override;

    void _on_NetworkMultiplayer__on_player_connected(const mx::Variant& playerId, const mx::String& playerName);

    // Whether a side has finished its turn: its own test when it has one, else its flag or
    // every living unit at its command done (a side whose units cannot act is done).
    static bool playerEndedTheTurn(Player* p);

protected:
    bool isOwnStateKey(const mx::String& key) const override;

private:
    void _ready();
    mx::Node* war_map() const;
    Player* first_player(bool cpu, bool notEnded) const;
    void close_units_turn();
    void close_players_turn();
    void update_progress_bar();
    // In a network game in turns: the multiplayer node; else null.
    mx::Node* network_turns_node() const;
    // Whether this device hands the current side's turn on: always outside a network game;
    // in one, the device that plays the side, or the host for a computer side.
    bool handsOnTurnHere(Player* current) const;
    // Whether the state being applied came from a peer, in a network game in turns.
    bool state_from_peer() const;
    // After a peer's state: the turn flags of its hand-over to the current side.
    void follow_peer_hand_over();
    template <const auto P>
    auto constant_() const { return P; }
};
