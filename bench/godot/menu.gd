# Builds the UI of the menu-scene peer and measures its frames. Arguments after "--":
#   nodes=N    UI nodes to build (the game's menu scene count), default 105
#   frames=F   frames to measure after a warm-up of 600, then print the mean and quit
# A one-second timer rewrites a label, as the stamina panel does each second.
extends Node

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
	var layer = CanvasLayer.new()
	add_child(layer)
	var root = Control.new()
	root.anchor_right = 1
	root.anchor_bottom = 1
	layer.add_child(root)
	var built = 1
	var parent = root
	while built < nodes:
		# Windows of a panel, a title and three buttons with their labels, like the menu's.
		var panel = ColorRect.new()
		panel.rect_size = Vector2(480, 320)
		root.add_child(panel)
		built += 1
		parent = panel
		var kinds = ["Label", "Button", "Label", "Button", "Label", "Button", "Label"]
		for kind in kinds:
			if built >= nodes:
				break
			var node = Label.new() if kind == "Label" else Button.new()
			node.text = "第%d关" % built
			parent.add_child(node)
			built += 1
			if label == null and kind == "Label":
				label = node
	var timer = Timer.new()
	timer.wait_time = 1.0
	timer.autostart = true
	timer.connect("timeout", self, "_on_tick")
	add_child(timer)
	print("godot_ui_nodes=%d" % built)

func _on_tick():
	ticks += 1
	label.text = str(1000 + ticks)

func _process(_delta):
	if frames <= 0:
		return
	counted += 1
	if counted == 600:
		started_usec = OS.get_ticks_usec()
	elif counted == 600 + frames:
		print("godot_frame_us=%f" % ((OS.get_ticks_usec() - started_usec) / float(frames)))
		print("godot_ticks=%d" % ticks)
		get_tree().quit()
