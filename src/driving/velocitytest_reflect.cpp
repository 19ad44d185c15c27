// Reflection of the run controller: every field and operation by its own name, for the
// scenario harness, the HUD's button bindings and the inspector.
#include "driving/velocitytest.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"
#include "services/AdmobAds.h"
#include "world/trafikolusturma.h"

namespace nl::game {
using V = velocitytest;
}

using nl::game::V;
using nl::game::velocitytest;

// The string is the contract and the member pointer is only the binding. Renaming a C++ member
// stops the build here until its pointer is changed, but a changed or misspelt string still
// compiles and is noticed only when a lookup by name fails. Taking these pointers outside the
// class needs public members, which is why the private physics_step and car_late_step cannot be
// listed the same way.
NL_REFLECT(velocitytest) {
  // The car.
  field("kacinciaraba", &V::kacinciaraba);
  field("kademestring", &V::kademestring);
  field("kacincikademe", &V::kacincikademe);
  // Its slots do not line up with kacincikademe: index 1 is handling there but braking here, and
  // index 2 is brake there but tilt gain here. Use the kUpgrade and kStat constants, not a shared
  // index.
  field("aracbilgileri", &V::aracbilgileri);
  field("rb", &V::rb);
  // Gears count from 1 and the vector from 0, so gear 1 is element 0 (3.2) and gear 6 is element 5
  // (1.0).
  field("gearratios", &V::gearratios);
  field("kacincivites", &V::kacincivites);
  field("kullanilanforce", &V::kullanilanforce);
  field("speed", &V::speed);
  field("rpm", &V::rpm);
  field("hizdugmesi", &V::hizdugmesi);
  field("frendugmesi", &V::frendugmesi);
  field("sagabasmak", &V::sagabasmak);
  field("solabasmak", &V::solabasmak);
  field("nosbasmak", &V::nosbasmak);
  // Runs from 100 down at kNitroPerFrame, 0.3 per late frame while held, so a full charge lasts
  // about 333 late frames. The drain follows frames, not seconds.
  field("nosmiktar", &V::nosmiktar);
  field("nosbittimi", &V::nosbittimi);
  field("kontrolsensormu", &V::kontrolsensormu);
  field("yanalhiz", &V::yanalhiz);
  field("steer_by_keys", &V::steer_by_keys);
  // A fraction from 0 to 1 that takes kKeySteerRampSteps (8) physics steps to fill. It matters
  // only while steer_by_keys is set, since fingers steer at once.
  field("key_steer_ramp", &V::key_steer_ramp);
  field("onarkahiz", &V::onarkahiz);
  field("kazami", &V::kazami);
  field("onlastikler", &V::onlastikler);
  field("carbodyonearkaya", &V::carbodyonearkaya);
  field("carbodysagasola", &V::carbodysagasola);
  field("carbodyyekseni", &V::carbodyyekseni);
  field("solstop", &V::solstop);
  field("sagstop", &V::sagstop);
  field("egsozparticle1", &V::egsozparticle1);
  field("egsozparticle2", &V::egsozparticle2);
  field("nosparticle1", &V::nosparticle1);
  field("nosparticle2", &V::nosparticle2);
  field("nosbutton", &V::nosbutton);
  field("audiosourceler", &V::audiosourceler);
  // Reports the number of loaded clips, not the clips. The highest named slot is kClipGearChange
  // (14), so a count below 15 means that slot is out of range.
  computed("trafikkornalar", [](const V& v) { return static_cast<int>(v.trafikkornalar.size()); });
  field("kameralar", &V::kameralar);
  field("hangikamera", &V::hangikamera);
  field("gameplaycanvastext", &V::gameplaycanvastext);
  field("trafikolusturma", &V::trafikolusturma);
  field("trafikolusturmascript", &V::trafikolusturmascript);
  field("admobscript", &V::admobscript);
  field("AdMobadobject", &V::AdMobadobject);
  // Controls.
  field("solbuton", &V::solbuton);
  field("sagbuton", &V::sagbuton);
  field("frenbuton", &V::frenbuton);
  field("frenbutongizli", &V::frenbutongizli);
  // Scoring.
  field("nearmissvector", &V::nearmissvector);
  // Yields null whenever the last cast met nothing, so an object pointer left in the struct is not
  // reported. The horn ray writes the same struct, so the object may come from the horn and not
  // from the left near-miss scan.
  computed("hit", [](const V& v) { return v.hit.any ? v.hit.object : static_cast<nl::GameObject*>(nullptr); });
  computed("hitsag", [](const V& v) { return v.hitsag.any ? v.hitsag.object : static_cast<nl::GameObject*>(nullptr); });
  field("hitname", &V::hitname);
  field("hitnamesag", &V::hitnamesag);
  // The suffixes run against the reading order: 2 is the left side and goes with hitname, 1 is the
  // right side and goes with hitnamesag.
  field("comboacikmi2", &V::comboacikmi2);
  field("comboacikmi1", &V::comboacikmi1);
  field("combosayisi", &V::combosayisi);
  field("toplamcombosayisi", &V::toplamcombosayisi);
  // Counted in frames, so a scenario that sets it should not pass seconds.
  field("combosuresi", &V::combosuresi);
  field("comboanimacikmi", &V::comboanimacikmi);
  field("totalscore", &V::totalscore);
  field("highspeedcurrent", &V::highspeedcurrent);
  field("highspeedtotal", &V::highspeedtotal);
  field("kalanzaman", &V::kalanzaman);
  field("gidilecekmesafe", &V::gidilecekmesafe);
  field("animasyonlar", &V::animasyonlar);
  // Holds four flags against the 17 slots of animasyonlar, so the result slots, from
  // kAnimResultScore (4) up, are out of range here.
  field("animasyonlaracikmi", &V::animasyonlaracikmi);
  field("arabaimage", &V::arabaimage);
  // Run end and results.
  field("multiplayeroyunmu", &V::multiplayeroyunmu);
  field("finishraceobject", &V::finishraceobject);
  field("finishmi", &V::finishmi);
  field("finishsayi", &V::finishsayi);
  field("surebittimi", &V::surebittimi);
  field("kalanzamanbikere", &V::kalanzamanbikere);
  field("topspeed", &V::topspeed);
  field("topspeedyeni", &V::topspeedyeni);
  field("topspeeddegistimi", &V::topspeeddegistimi);
  field("totalmoney", &V::totalmoney);
  field("gameoversayi", &V::gameoversayi);
  field("videoiconartion", &V::videoiconartion);
  field("videoiconbikere", &V::videoiconbikere);
  field("ikikatbutton", &V::ikikatbutton);
  field("nexticon", &V::nexticon);
  field("hangivideobutton", &V::hangivideobutton);
  field("videoizledimi", &V::videoizledimi);
  field("videoreklambikere", &V::videoreklambikere);
  field("canvaslar", &V::canvaslar);
  field("gameovertexts", &V::gameovertexts);
  field("kornasirasi", &V::kornasirasi);
  field("karsiseritvarmi", &V::karsiseritvarmi);
  // Marks the run's earnings as paid. Setting it back to false by name lets credit_earnings add
  // them to the money again.
  field("kazanceklendi", &V::kazanceklendi);
  field("sayimsuruyor", &V::sayimsuruyor);
  field("multisayimsuruyor", &V::multisayimsuruyor);
  // Rival race.
  field("multiplayerkacparalikoyun", &V::multiplayerkacparalikoyun);
  field("multiplayerzkonum", &V::multiplayerzkonum);
  field("multiplayerkimkazandi", &V::multiplayerkimkazandi);
  field("rovansodendi", &V::rovansodendi);
  field("multigerisayimdeger", &V::multigerisayimdeger);
  field("multiplayerarabaui", &V::multiplayerarabaui);
  field("multiplayercarpiui", &V::multiplayercarpiui);
  field("multiplayerobject", &V::multiplayerobject);
  field("multiaraba1text", &V::multiaraba1text);
  field("multiaraba2text", &V::multiaraba2text);
  // Tilt as a test or the harness sets it.
  field("tilt_override", &V::tilt_override);
  // Given as the x of the acceleration vector, in g, and meant to be set together with the flag
  // above.
  field("tilt_override_x", &V::tilt_override_x);

  // Operations.
  op("hizdugmesipress", &V::hizdugmesipress);
  // Like the other held controls, this takes the new state: true presses and false lets go, so a
  // scripted press needs a second call to end it.
  op("frendugmesipress", &V::frendugmesipress);
  op("nosdugmesipress", &V::nosdugmesipress);
  op("sagabas", &V::sagabas);
  op("solabas", &V::solabas);
  op("arabakornaplay", &V::arabakornaplay);
  op("kameradegistir", &V::kameradegistir);
  op("vitesdegistirme", &V::vitesdegistirme);
  op("pausebutton", &V::pausebutton);
  // Undoes pausebutton: time scale back to 1, HUD canvas on, pause canvas off. The engine returns
  // at a fixed 0.5, not at its volume before the pause.
  op("pausecontiune", &V::pausecontiune);
  // Taking a member's address requires a definition at link time, so each operation listed here
  // needs a body somewhere. With the empty bodies of velocitytest_pending.cpp linked in, calls
  // from this one down to the last succeed and change nothing.
  op("pausemainmenu", &V::pausemainmenu);
  op("pauserestart", &V::pauserestart);
  op("mainmenu", &V::mainmenu);
  op("restartbutton", &V::restartbutton);
  op("restartgame", &V::restartgame);
  op("ikikatkazan", &V::ikikatkazan);
  op("videoiconartionbutton", &V::videoiconartionbutton);
  op("ShowRewardedAd", &V::ShowRewardedAd);
  op("videokapatildi", &V::videokapatildi);
  op("videoizlendiadmobad", &V::videoizlendiadmobad);
  op("sayim", &V::sayim);
  op("multiplayerarabadeger", &V::multiplayerarabadeger);
  op("oyuncuayrildi", &V::oyuncuayrildi);
  op("multiplayerdegergonder", &V::multiplayerdegergonder);
  op("multiplayersurec", &V::multiplayersurec);
  op("sayimmultiplayer", &V::sayimmultiplayer);
}
