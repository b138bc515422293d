# Builds the UI of the menu-scene peer and measures its frames. Arguments after "--":
#   nodes=N    UI nodes to build (the game's menu scene count), default 105
#   frames=F   frames to measure after a warm-up of 600, then print the mean and quit
# A one-second timer rewrites a label, as the stamina panel does each second. The first frame
# writes "godot_first_frame" on standard error, which bench_process takes as its end.
extends Node

const UI = preload("res://ui.gd")

var nodes = 105
var frames = 0
var counted = 0
var started_usec = 0
var ticks = 0
var label

func _ready():
	for arg in OS.get_cmdline_args():
		if arg.begins_with("nodes="):
			nodes = int(arg.substr(6, arg.length()))
		elif arg.begins_with("frames="):
			frames = int(arg.substr(7, arg.length()))
	var made = UI.build(self, nodes)
	label = made[0]
	var timer = Timer.new()
	timer.wait_time = 1.0
	timer.autostart = true
	timer.connect("timeout", self, "_on_tick")
	add_child(timer)
	print("godot_ui_nodes=%d" % made[1])

func _on_tick():
	ticks += 1
	label.text = str(1000 + ticks)

func _process(_delta):
	counted += 1
	if counted == 1:
		printerr("godot_first_frame")
	if frames <= 0:
		return
	if counted == 600:
		started_usec = OS.get_ticks_usec()
	elif counted == 600 + frames:
		print("godot_frame_us=%f" % ((OS.get_ticks_usec() - started_usec) / float(frames)))
		print("godot_ticks=%d" % ticks)
		get_tree().quit()
