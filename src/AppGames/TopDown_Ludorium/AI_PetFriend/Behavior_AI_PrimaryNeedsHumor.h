// `Behavior_AI_PrimaryNeedsHumor`: the AI pet's body clock, a child of the pet actor beside
// its sprite brain. On fixed periods it raises the needs (eat, drink, sleep, love, energy)
// that the brain turns into actions, drops solid and liquid waste, grows the pet's picture
// with age and raises death at the end of the life span. It shows the need bars while the
// pet is selected and the humour icon the brain chooses. An item or a map cell whose
// collision setting names one of the five `setLast*TimeSec` setters satisfies that need when
// the pet touches it; any other name is refused with one line.
#pragma once

#include "engine/canvas/Node2D.h"

class ActorCore;

class Behavior_AI_PrimaryNeedsHumor : public mx::Node2D {
    MX_CLASS(Behavior_AI_PrimaryNeedsHumor, mx::Node2D)
public:
    inline static const mx::String HUMOR_NEUTRAL = "", HUMOR_HAPPY = "HAPPY", HUMOR_LOVE = "LOVE",
                                   HUMOR_INTERESTED = "INTERESTED", HUMOR_AGREE = "AGREE",
                                   HUMOR_EXCITED = "EXCITED", HUMOR_SAD = "SAD", HUMOR_ANGRY = "ANGRY",
                                   HUMOR_BORED = "BORED", HUMOR_DISAPPOINTED = "DISAPPOINTED",
                                   HUMOR_TIRED = "TIRED";
    static constexpr int WASTE_SOLID = 0, WASTE_LIQUID = 1;

    // ---- settings (periods in units of MsConversionScale milliseconds) -----------------------
    bool disabled = false;
    int64_t timeTriggerMs = 1000;
    bool use_bar1_node = true, use_bar2_node = true, use_bar3_node = true, use_bar4_node = true,
         use_bar5_node = true;
    int64_t MsConversionScale = 1000;
    int64_t timeTrigger_lastDrink = 60;
    int64_t timeTrigger_lastEat = 300;
    int64_t timeTrigger_lastSleep = 3000;
    int64_t timeTrigger_lastLove = 480;
    int64_t timeTrigger_lastEnergy = 420;
    int64_t timeTrigger_lastSolidWaste = 360;
    int64_t timeTrigger_lastLiquidWaste = 120;
    int64_t timeTrigger_growUp = 60;
    int64_t timeTrigger_Die = 18000;
    mx::String SolidWasteClass = "";
    mx::String LiquidWasteClass = "";

    // ---- state (system clock readings in ms; 0: not started) ---------------------------------
    int64_t clock_lastAction_ms = 0;
    int64_t clock_lastEat_ms = 0, clock_lastDrink_ms = 0, clock_lastSleep_ms = 0, clock_lastLove_ms = 0,
            clock_lastEnergy_ms = 0;
    int64_t clock_lastSolidWaste_ms = 0, clock_lastLiquidWaste_ms = 0, clock_lastGrowUp_ms = 0;
    mx::String state_humor = HUMOR_NEUTRAL;
    mx::Dictionary data_dict;

    // ---- handlers wired in the scene ----------------------------------------------------------
    void _on_Collision(const mx::Variant& colliderType, mx::Node* collider, const mx::Variant& where);
    void _on_actionHumorChanged(const mx::Variant& sprite, const mx::Variant& humor);
    void _on_SelectSprite(const mx::Variant& obj);
    void _on_DeselectSprite(const mx::Variant& obj);

    // ---- operations for the bars and the items ------------------------------------------------
    int64_t getLastEatTimeMs() const { return since(clock_lastEat_ms); }
    int64_t getLastDrinkTimeMs() const { return since(clock_lastDrink_ms); }
    int64_t getLastSleepTimeMs() const { return since(clock_lastSleep_ms); }
    int64_t getLastLoveTimeMs() const { return since(clock_lastLove_ms); }
    int64_t getLastEnergyTimeMs() const { return since(clock_lastEnergy_ms); }
    int64_t getLastEatTimeToMax() const;
    int64_t getLastDrinkTimeToMax() const;
    int64_t getLastSleepTimeToMax() const;
    int64_t getLastLoveTimeToMax() const;
    // Against the energy period (no bar shows energy).
    int64_t getLastEnergyTimeToMax() const;
    int64_t getAgeSec() const;
    void setLastEatTimeSec(const mx::Variant& value);
    void setLastDrinkTimeSec(const mx::Variant& value);
    void setLastSleepTimeSec(const mx::Variant& value);
    void setLastLoveTimeSec(const mx::Variant& value);
    void setLastEnergyTimeSec(const mx::Variant& value);
    mx::Dictionary get_state();
    void set_state(const mx::Dictionary& data);

    // Drops one waste of the kind (WASTE_SOLID, WASTE_LIQUID) at the actor and raises the event.
    void _on_ProduceWaste(mx::Node* sprite, int64_t delayMs, int64_t code);
    void _on_GrowUpEffect(mx::Node* sprite, int64_t ageMs);

    mx::Node* getActor() const { return actor_.get(); }

private:
    mx::WeakRef<mx::Node> actor_, barGroup_, humorSprite_, pictures_;

    void _ready();
    void _process(double delta);
    void evaluate(int64_t now);
    ActorCore* core() const;
    int64_t since(int64_t stamp) const;
    int64_t toMax(const char* bar, int64_t period, int64_t stamp) const;
    int64_t scaled(int64_t period) const { return period * MsConversionScale; }
    void refreshBars();
};
